#include "ui/link_hand_over.h"

#include "platform/clipboard.h"
#include "platform/shell.h"
#include "ui/toasts.h"

namespace kd {

void handOverLink(std::string_view link, std::string_view toastText) {
    showTips(toastText, TipsKind::Info, true);
    platform::setClipboardText(link);
    // openUrl refuses anything but web addresses: a link of another scheme could start a program.
    platform::openUrl(link);
}

bool handOverSettingLink(std::string_view link) {
    if (link.empty()) {
        showNoSuchAddress();
        return false;
    }
    handOverLink(link);
    return true;
}

void showNoSuchAddress() {
    showTips(kNoSuchAddressText, TipsKind::Info, true);
}

}  // namespace kd
