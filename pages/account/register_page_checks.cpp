/*
 * Validates the SMS-code pages' fields in a fixed order, one message at a time, and builds the
 * send button's countdown caption.
 */
#include "pages/account/register_page_checks.h"

#include "pages/account/login_page_checks.h"
#include "service/codecs.h"
#include "service/text_checks.h"

namespace kd {

std::optional<std::string_view> checkSmsPageFields(SmsPageKind kind, SmsPageStep step,
                                                   const SmsPageFields& fields) {
    const bool reg = kind == SmsPageKind::Register;
    if (reg && !fields.agreed) {
        return "请阅读认真《服务条款》和《隐私政策》.";
    }
    if (isBlankField(fields.user)) {
        return "用户名不能为空.";
    }
    // A user name must be 5 to 16 long and start with a letter: "ab" fails on its length, "1abcde"
    // on its first character.
    if (!hasByteLengthBetween(fields.user, 5, 16) ||
        !isLettersOnly(std::string_view(fields.user).substr(0, 1))) {
        return "请输入以字母开头5-16位字符的用户名.";
    }
    if (isBlankField(fields.pwd)) {
        return reg ? "密码不能为空." : "新密码不能为空.";
    }
    if (!hasByteLengthBetween(fields.pwd, 5, 16)) {
        return reg ? "请输入5-16位字符的密码." : "请输入5-16位字符的新密码.";
    }
    if (reg && !hasByteLengthBetween(fields.qq, 5, 12)) {
        return "请输入正确的QQ号.";
    }
    if (gbkLength(fields.phone) != 11 || !isMobileNumber(fields.phone) ||
        !isDigitsOnly(fields.phone)) {
        return "请输入正确的手机号.";
    }
    // Only the step's own code is checked: the code request ignores the SMS code field, and the
    // submit ignores the captcha code.
    if (step == SmsPageStep::RequestCode) {
        if (isBlankField(fields.code) || gbkLength(fields.code) != 4) {
            return "请输入正确的验证码.";
        }
    } else if (isBlankField(fields.mgeCode) || gbkLength(fields.mgeCode) != 6 ||
               !isDigitsOnly(fields.mgeCode)) {
        return "请输入正确的短信验证码.";
    }
    return std::nullopt;
}

std::string smsCountdownCaption(int n) {
    // Zero and any negative count give the ready caption; 5 gives "(5)秒后可重发".
    if (n <= 0) {
        return std::string(kSmsButtonReadyCaption);
    }
    return "(" + std::to_string(n) + ")秒后可重发";
}

}  // namespace kd
