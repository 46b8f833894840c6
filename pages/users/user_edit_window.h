#pragma once
// The end-user edit window ("userSlistForm.xml"): every field of one account, fetched once the
// window is open, saved with "setAppUserInfos".

#include <string_view>

#include "pages/family/form_window.h"

namespace kd {

// The row JSON of the end-user list: "userId", "appId", "name", "groupName".
void openUserEditWindow(std::string_view rowJson);
FormWindow& userEditWindow();

}  // namespace kd
