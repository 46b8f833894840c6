/*
 * Builds the import windows of the end-user and single-code lists from two ImportSpec values, each
 * naming its layout, its request, the combos that must be chosen and the list page it belongs to.
 * A line layout is a sequence of ImportField checks in the column order of the file: user lines
 * take user, pwd, pwds, expireTime, tally and mac, code lines take cdkey, expireTime, tally and
 * mac. The expiry, points and device checks come from shared builders, so both kinds judge those
 * columns alike except for the expiry's least length. Each window is a function-local static built
 * from its spec on first use.
 */
#include "pages/users/account_import_windows.h"

#include <algorithm>
#include <limits>
#include <string>

#include "pages/users/account_lists.h"
#include "service/codecs.h"

namespace kd {

namespace {

// An expiry is judged by its length alone and sent as the file holds it: the service reads
// the forms it knows ("2027-01-01 00:00:00", "2027-01-01T00:00:00").
ImportField expiryField(std::size_t leastBytes) {
    // Only a lower bound is set: the upper one is the largest size_t. Users need 17 bytes and
    // codes 18, so "2027-01-01 00:00:00" (19 bytes) passes both.
    return {.key = "expireTime",
            .message = "|**|请输入正确的过期时间格式",
            .accepts = importBytesBetween(leastBytes, std::numeric_limits<std::size_t>::max())};
}

// A numeric column bounded on both sides, so 100000000 or -99999999.995 is refused with the
// message.
ImportField tallyField() {
    return {.key = "tally",
            .type = ImportValue::Number,
            .message = "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.",
            .minimum = -99999999.99,
            .maximum = 99999999.99};
}

// The device code may be at most 32 bytes as importBytesBetween counts them, the same bound for
// users and codes.
ImportField deviceField() {
    return {.key = "mac",
            .message = "|**|请输入长度小于32位的机器码",
            .accepts = importBytesBetween(0, 32)};
}

// A password of 32 bytes is a digest (its letters lower-cased); any other is 6 to 16 bytes.
// The report shows it masked, and the mask read back from a report is refused.
ImportField passwordField(std::string key, std::string message, std::string maskedMessage) {
    return {.key = std::move(key),
            .message = std::move(message),
            .accepts =
                [](std::string_view field) {
                    // Lengths are taken with gbkLength, as every check in this file does: 32 is
                    // taken as a digest, 6 to 16 as a plain password, and 5, 17 or 31 are refused.
                    const std::size_t length = gbkLength(field);
                    return length == 32 || (length >= 6 && length <= 16);
                },
            .normalize =
                [](std::string_view field) {
                    std::string value(field);
                    // Only ASCII A to Z are lowered, and only in a 32-byte value, so "ABCdef"
                    // stays as written while a digest "A1B2..." becomes "a1b2...".
                    if (gbkLength(value) == 32) {
                        std::transform(value.begin(), value.end(), value.begin(), [](char c) {
                            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                        });
                    }
                    return value;
                },
            .secret = true,
            .maskedMessage = std::move(maskedMessage)};
}

// Users need only the software combo, whose id goes out as "appid".
ImportSpec userImportSpec() {
    ImportSpec spec;
    spec.layout = "userSlistLmport";
    spec.dialogTitle = "选择需要导入的账号";
    spec.emptyMessage = "导入账号为空";
    spec.line = userImportLine();
    spec.api = "addAppUserLmport";
    spec.choices = {{.element = "software", .key = "appid", .missing = "请选择软件."}};
    spec.list = userListPage;
    spec.unsureNotice = "用户可能已经导入,请到\"用户列表\"中查看,勿重复导入.";
    return spec;
}

// Codes also need a card type: the "cards" combo goes out as "cardsid", and cardTypes is set for
// it.
ImportSpec singleCodeImportSpec() {
    ImportSpec spec;
    spec.layout = "cdkeySlistLmport";
    spec.dialogTitle = "选择需要导入的账号";
    spec.emptyMessage = "导入账号为空";
    spec.line = singleCodeImportLine();
    spec.api = "addAppCdkeyLmport";
    spec.choices = {{.element = "software", .key = "appid", .missing = "请选择软件."},
                    {.element = "cards", .key = "cardsid", .missing = "请选择卡类."}};
    spec.cardTypes = true;
    spec.list = singleCodeListPage;
    spec.unsureNotice = "单码可能已经导入,请到\"单码列表\"中查看,勿重复导入.";
    return spec;
}

}  // namespace

// The first byte must be an ASCII letter; an empty field reads as '\0' and fails, so "1abcdef" and
// "" are both refused.
ImportLayout userImportLine() {
    ImportField user{.key = "user",
                     .message = "|**|请输入以字母开头6-16位的用户账号.",
                     .accepts = [](std::string_view field) {
                         const std::size_t length = gbkLength(field);
                         const char first = field.empty() ? '\0' : field.front();
                         return length >= 6 && length <= 16 &&
                                ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
                     }};
    // Both password columns share one rule and differ only in their key and their messages.
    return {{user,
             passwordField("pwd", "|**|请输入6-16位的用户密码.",
                           "|**|用户密码是报告中隐去的******,请填写真实的用户密码."),
             passwordField("pwds", "|**|请输入6-16位的安全密码.",
                           "|**|安全密码是报告中隐去的******,请填写真实的安全密码."),
             expiryField(17), tallyField(), deviceField()}};
}

// The code column uses the shared importCardKeyText check rather than a length rule of its own.
ImportLayout singleCodeImportLine() {
    ImportField code{.key = "cdkey",
                     .message = "|**|请输入长度32-36位的用户卡密.",
                     .accepts = importCardKeyText()};
    return {{code, expiryField(18), tallyField(), deviceField()}};
}

// Every call returns the same window, built once from userImportSpec.
ImportWindow& userImportWindow() {
    static ImportWindow window(userImportSpec());
    return window;
}

ImportWindow& singleCodeImportWindow() {
    static ImportWindow window(singleCodeImportSpec());
    return window;
}

}  // namespace kd
