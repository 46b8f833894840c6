#pragma once
// The small windows of one account or one single code, opened from the row menus of their
// lists: its free data text, its bound device, an account's login or secure password, and the
// details of its creation and last login. The two kinds share the layouts and steps; the
// request names, the id key and the device limit differ.

#include <string_view>

#include "pages/family/form_window.h"

namespace kd {

// The row JSON of the list's "更多" menu: "userId" or "cdkeyId", "appId", "name"; the password
// window also reads "type" (1 the secure password).
void openUserDataWindow(std::string_view rowJson);
void openUserDeviceWindow(std::string_view rowJson);
void openUserPasswordWindow(std::string_view rowJson);
void openUserInfoWindow(std::string_view rowJson);
void openSingleCodeDataWindow(std::string_view rowJson);
void openSingleCodeDeviceWindow(std::string_view rowJson);
void openSingleCodeInfoWindow(std::string_view rowJson);

FormWindow& userDataWindow();
FormWindow& userDeviceWindow();
FormWindow& userPasswordWindow();
FormWindow& userInfoWindow();
FormWindow& singleCodeDataWindow();
FormWindow& singleCodeDeviceWindow();
FormWindow& singleCodeInfoWindow();

}  // namespace kd
