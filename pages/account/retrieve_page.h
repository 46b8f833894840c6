#pragma once
// The password-retrieval page (route "retrieve" of the "main" container); see register_page_sms.h.

#include "pages/account/register_page_sms.h"

namespace kd {

SmsCodePage& retrievePage();

}  // namespace kd
