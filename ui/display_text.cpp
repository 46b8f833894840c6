#include "ui/display_text.h"

namespace kd {

std::string clipText(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each character starts with a byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return std::string(text.substr(0, i)) + "…";
            }
            ++chars;
        }
    }
    return std::string(text);
}

}  // namespace kd
