#pragma once
// The desktop clipboard (UI thread only).

#include <string>
#include <string_view>

namespace kd::platform {

// Puts UTF-8 text on the clipboard; false when there is no clipboard.
bool setClipboardText(std::string_view utf8);
std::string clipboardText();

}  // namespace kd::platform
