#pragma once
// The registration page (route "register" of the "main" container); see register_page_sms.h.

#include "pages/account/register_page_sms.h"

namespace kd {

SmsCodePage& registerPage();

}  // namespace kd
