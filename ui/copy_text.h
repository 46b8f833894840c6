#pragma once
// Copying for the developer: the text goes to the clipboard, and the info toast that says so is
// shown only when the clipboard took it (a refused copy shows nothing). Every copy action of
// the console goes through here. UI thread only.

#include <string_view>

namespace kd {

// True when the clipboard took the text.
bool copyWithTips(std::string_view text, std::string_view toastText);

}  // namespace kd
