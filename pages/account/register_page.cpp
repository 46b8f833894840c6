/*
 * Holds the one registration page, built on first call and then reused.
 */
#include "pages/account/register_page.h"

namespace kd {

SmsCodePage& registerPage() {
    static SmsCodePage page(SmsPageKind::Register);
    return page;
}

}  // namespace kd
