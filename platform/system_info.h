#pragma once
// Facts about the desktop and the program's place on disk.

#include <string>

namespace kd::platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize primaryScreenSize();  // zero when there is no screen
// The program's own folder, without a trailing slash.
std::string programFolder();
// The user's desktop folder (falls back to the home folder).
std::string desktopFolder();
// The Ctrl key is held now.
bool isCtrlKeyDown();

}  // namespace kd::platform
