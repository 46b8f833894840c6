#include "pages/account/retrieve_page.h"

namespace kd {

SmsCodePage& retrievePage() {
    static SmsCodePage page(SmsPageKind::Retrieve);
    return page;
}

void showRetrievePage() {
    retrievePage().show();
}

void leaveRetrievePage() {
    retrievePage().leave();
}

}  // namespace kd
