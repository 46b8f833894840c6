/*
 * Checks the login fields in order: user name, password, then captcha code. It returns the message
 * of the first field that fails. Lengths come from gbkLength and are checked against inclusive
 * bounds.
 */
#include "pages/account/login_page_checks.h"

#include <algorithm>

#include "service/codecs.h"

namespace kd {

// An empty text counts as blank. Only the space character is skipped, so a tab makes the field
// non-blank.
bool isBlankField(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool hasByteLengthBetween(std::string_view text, std::size_t low, std::size_t high) {
    const std::size_t length = gbkLength(text);
    return length >= low && length <= high;
}

std::optional<std::string_view> checkLoginFields(std::string_view user, std::string_view pwd,
                                                 std::string_view code) {
    if (isBlankField(user)) {
        return "用户名不能为空.";
    }
    if (!hasByteLengthBetween(user, 5, 16)) {
        return "请输入5-16位字符的用户名.";
    }
    if (isBlankField(pwd)) {
        return "密码不能为空.";
    }
    if (!hasByteLengthBetween(pwd, 5, 16)) {
        return "请输入5-16位字符的密码.";
    }
    // The code must be exactly four bytes by gbkLength. The blank test runs first, so four spaces
    // still fail.
    if (isBlankField(code) || gbkLength(code) != 4) {
        return "请输入正确的验证码.";
    }
    return std::nullopt;
}

}  // namespace kd
