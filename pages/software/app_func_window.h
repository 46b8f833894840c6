#pragma once
// The function settings of one software: its JavaScript code (in the kit's code editor with
// JavaScript colouring) and the allowed call count, loaded from and saved to the service, and a
// local test run of one of the code's functions that never leaves the machine.

#include <string>
#include <string_view>

namespace kd {

class FormWindow;

// rowJson: {"appId"}.
void openAppFuncWindow(std::string_view rowJson);
FormWindow& appFuncWindow();

// Why a test run of `functionName` on `code` cannot start ("" when it can): empty code, empty
// name, or the name followed by "(" nowhere in the code once its spaces are removed.
std::string localRunRefusal(std::string_view code, std::string_view functionName);

}  // namespace kd
