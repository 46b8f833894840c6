#pragma once
// Field checks of the twin SMS-code pages (registration and password retrieval), and the
// caption of their send button while it counts down.

#include <optional>
#include <string>
#include <string_view>

namespace kd {

enum class SmsPageKind { Register, Retrieve };
// The SMS-code request checks the captcha code; the submit checks the SMS code instead.
enum class SmsPageStep { RequestCode, Submit };

struct SmsPageFields {
    bool agreed = false;  // registration's agreement box
    std::string user;
    std::string pwd;
    std::string qq;  // registration only
    std::string phone;
    std::string code;     // captcha code
    std::string mgeCode;  // SMS code
};

// The message of the first field that fails, in the page's order; nothing when all pass.
std::optional<std::string_view> checkSmsPageFields(SmsPageKind kind, SmsPageStep step,
                                                   const SmsPageFields& fields);

// "(n)秒后可重发" while n > 0; the ready caption "发送短信验证码" at 0.
std::string smsCountdownCaption(int n);

inline constexpr std::string_view kSmsButtonReadyCaption = "发送短信验证码";

}  // namespace kd
