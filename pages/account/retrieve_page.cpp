#include "pages/account/retrieve_page.h"

namespace kd {

SmsCodePage& retrievePage() {
    static SmsCodePage page(SmsPageKind::Retrieve);
    return page;
}

}  // namespace kd
