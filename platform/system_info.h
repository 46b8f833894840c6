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
// The console's own per-user data folder (under $XDG_DATA_HOME, else ~/.local/share), without a
// trailing slash: where it writes files for the user, since the program's folder may be
// read-only or shared. Not created here.
std::string userDataFolder();
// Tests: use this folder instead (empty: the real one again).
void setUserDataFolder(std::string folder);
// The Ctrl key is held now.
bool isCtrlKeyDown();

}  // namespace kd::platform
