/*
 * Puts text on the clipboard and shows the info toast only when the clipboard accepted it.
 */
#include "ui/copy_text.h"

#include "platform/clipboard.h"
#include "ui/toasts.h"

namespace kd {

bool copyWithTips(std::string_view text, std::string_view toastText) {
    if (!platform::setClipboardText(text)) {
        return false;
    }
    showTips(toastText, TipsKind::Info, true);
    return true;
}

}  // namespace kd
