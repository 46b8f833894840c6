#include "ui/link_hand_over.h"

#include "platform/shell.h"
#include "ui/copy_text.h"
#include "ui/toasts.h"

namespace kd {

void handOverLink(std::string_view link, std::string_view toastText) {
    copyWithTips(link, toastText);
    // openUrl refuses anything but web addresses: a link of another scheme could start a program.
    platform::openUrl(link);
}

bool handOverSettingLink(std::string_view link, std::string_view toastText) {
    if (link.empty()) {
        showNoSuchAddress();
        return false;
    }
    handOverLink(link, toastText);
    return true;
}

void showNoSuchAddress() {
    showTips(kNoSuchAddressText, TipsKind::Info, true);
}

}  // namespace kd
