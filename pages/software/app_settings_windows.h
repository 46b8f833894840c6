#pragma once
// The login, registration and device-check settings of one software: three windows of one
// family, each loading the software's values (getAppInfo type 1, 2, 3) and saving them with its
// own API. A save reloads the software list; a window whose load failed cannot save.

#include <string_view>

namespace kd {

class FormWindow;

// rowJson: {"appId"}.
void openAppLoginWindow(std::string_view rowJson);
void openAppRegWindow(std::string_view rowJson);
void openAppUnitWindow(std::string_view rowJson);

FormWindow& appLoginWindow();
FormWindow& appRegWindow();
FormWindow& appUnitWindow();

}  // namespace kd
