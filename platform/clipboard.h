#pragma once
// The desktop clipboard (UI thread only).

#include <string>
#include <string_view>

namespace kd::platform {

// Puts UTF-8 text on the clipboard; false when there is no clipboard or it did not take the
// text (it keeps what it had).
bool setClipboardText(std::string_view utf8);
std::string clipboardText();
// Tests: when set, setClipboardText asks it first; false refuses the text, as a desktop whose
// clipboard another program holds.
void setClipboardGate(bool (*gate)(std::string_view utf8));

}  // namespace kd::platform
