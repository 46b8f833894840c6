#pragma once
// Handing things to the desktop: web addresses to the browser, files to their programs.

#include <string>
#include <string_view>

namespace kd::platform {

// True for an absolute http or https address with a host (scheme in any letter case): the only
// links the console hands to the browser.
bool isWebAddress(std::string_view url);

// Opens an http or https address in the default browser. Any other scheme (file:, javascript:,
// a bare path...) is refused with false, so text from outside never starts a local program.
bool openUrl(std::string_view url);
// Opens an existing local file with the program the desktop associates with it; false when the
// file does not exist or nothing opened it.
bool openFile(const std::string& path);
// Tests: when set, openUrl/openFile call this with the address/path instead of the desktop
// (and return its answer) after their own checks.
void setShellOpenHook(bool (*hook)(const std::string& target));

}  // namespace kd::platform
