#pragma once
// The platform's open-file dialog (Qt's), modal to an owner window.

#include <string>

namespace kd::platform {

// owner: the window's widget as the kit hands it out (nullptr: no owner). filter: Qt name
// filters joined by ";;". Returns the chosen file's full path, or "" on cancel.
std::string openFileDialog(void* owner, const std::string& startFolder, const std::string& title,
                           const std::string& filter);

}  // namespace kd::platform
