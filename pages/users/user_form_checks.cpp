/*
 * Checks the save requests of the user windows. Each public check lists its rules in the order
 * they are shown, and firstFailing returns the message of the first rule that fails, or nullopt
 * when all pass. Length rules measure field text with gbkLength, and number rules also require
 * numberRead to confirm that the text parsed as a number.
 */
#include "pages/users/user_form_checks.h"

#include "pages/family/form_window.h"

#include <cmath>

#include "service/amount_text.h"
#include "service/codecs.h"
#include "service/request_envelope.h"

namespace kd {

namespace {

std::size_t bytesAt(const JsonDocument& request, std::string_view path) {
    return gbkLength(request.getText(path));
}

bool bytesWithin(const JsonDocument& request, std::string_view path, std::size_t least,
                 std::size_t most) {
    // Both bounds are inclusive: with 6..30, a 6-byte email passes and a 31-byte one fails.
    const std::size_t length = bytesAt(request, path);
    return length >= least && length <= most;
}

// An optional field: empty, or least..most bytes.
bool emptyOrWithin(const JsonDocument& request, std::string_view path, std::size_t least,
                   std::size_t most) {
    // Empty text passes without reaching the length test.
    return request.getText(path).empty() || bytesWithin(request, path, least, most);
}

// A number field fails its check too when its text was no number.
bool openWithin(const JsonDocument& request) {
    const std::int64_t open = request.getInt64("data.open");
    // An unparsed text fails whatever getInt64 returned; otherwise 0 and 50 both pass.
    return numberRead(request, "data.open") && open >= 0 && open <= 50;
}

// A new single code's count: its decimal text (a minus sign included) has one to four
// characters.
bool openDigitsWithin(const JsonDocument& request) {
    const std::int64_t open = request.getInt64("data.open");
    // The bounds match the character count: -999 is four characters with its sign and 9999 is four
    // digits, so -1000 and 10000 fail.
    return numberRead(request, "data.open") && open >= -999 && open <= 9999;
}

bool pointsWithin(const JsonDocument& request) {
    // The range itself is decided by pointsWithinLimit.
    return numberRead(request, "data.tally") && pointsWithinLimit(request.getNumber("data.tally"));
}

// A rule of a window: the field passes, or the message is shown.
struct Rule {
    bool passes;
    std::string_view message;
};

// Every rule's test has already run when the initializer list is built, before this loop starts;
// only the message of the first failing rule is returned.
CheckFailure firstFailing(std::initializer_list<Rule> rules) {
    for (const Rule& rule : rules) {
        if (!rule.passes) {
            return std::string(rule.message);
        }
    }
    return std::nullopt;
}

}  // namespace

CheckFailure userEditProblem(const JsonDocument& r) {
    // Order decides which message is shown: a 3-byte email together with an empty expireTime
    // reports the email, because its rule comes first.
    return firstFailing({
        {emptyOrWithin(r, "data.email", 6, 30), "请输入6-30位的用户邮箱."},
        {emptyOrWithin(r, "data.phone", 6, 11), "请输入6-11位的手机号码."},
        {emptyOrWithin(r, "data.qq", 6, 12), "请输入6-12位的QQ号码."},
        {!r.getText("data.expireTime").empty(), "请输入用户过期时间."},
        {pointsWithin(r), kPointsRangeText},
        {openWithin(r), kOpenRangeText},
        {emptyOrWithin(r, "data.pwd", 6, 16), "请输入6-16位的用户密码."},
        {emptyOrWithin(r, "data.pwds", 6, 16), "请输入6-16位的安全密码."},
        {bytesAt(r, "data.mac") <= 50, "请输入长度小于50的设备数据."},
        {bytesAt(r, "data.data") <= 400, "请输入长度小于400的用户数据."},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的用户备注."},
    });
}

CheckFailure singleCodeEditProblem(const JsonDocument& r) {
    return firstFailing({
        {!r.getText("data.expireTime").empty(), "请输入用户过期时间."},
        {pointsWithin(r), kPointsRangeText},
        {openWithin(r), kOpenRangeText},
        {bytesAt(r, "data.mac") <= 50, "请输入长度小于50的设备数据."},
        {bytesAt(r, "data.data") <= 400, "请输入长度小于400的用户数据."},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的用户备注."},
    });
}

CheckFailure userAddProblem(const JsonDocument& r) {
    return firstFailing({
        {r.getInt64("data.appid") != 0, "请选择软件."},
        {bytesWithin(r, "data.userName", 6, 16), "请输入6-16位的用户账号."},
        {bytesWithin(r, "data.pwd", 6, 16), "请输入6-16位的用户密码."},
        {bytesWithin(r, "data.pwds", 6, 16), "请输入6-16位的安全密码."},
        {r.getText("data.pwd") != r.getText("data.pwds"), "用户密码不能与安全密码一致."},
        {emptyOrWithin(r, "data.email", 6, 30), "请输入6-30位的用户邮箱."},
        {emptyOrWithin(r, "data.phone", 6, 11), "请输入6-11位的手机号码."},
        {emptyOrWithin(r, "data.qq", 6, 12), "请输入6-12位的QQ号码."},
        {!r.getText("data.expireTime").empty(), "请输入用户过期时间."},
        {pointsWithin(r), kPointsRangeText},
        {openWithin(r), kOpenRangeText},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的用户备注."},
    });
}

CheckFailure singleCodeAddProblem(const JsonDocument& r) {
    // Whole points only, whose decimal text (a minus sign included) has one to eight characters.
    const double tally = r.getNumber("data.tally");
    // isfinite refuses infinity and NaN, and the trunc comparison refuses fractions. For example,
    // 12.5 fails, 99999999 (eight digits) passes, 100000000 fails, and -9999999 is eight
    // characters with its sign.
    const bool tallyPasses = numberRead(r, "data.tally") && std::isfinite(tally) &&
                             tally == std::trunc(tally) && tally >= -9999999 && tally <= 99999999;
    return firstFailing({
        {r.getInt64("data.appid") != 0, "请选择软件."},
        {r.getInt64("data.cardsid") != 0, "请选择卡类."},
        {bytesWithin(r, "data.cdkey", 32, 36), "请输入长度在32-36之间的单码卡号."},
        {!r.getText("data.expireTime").empty(), "请输入用户过期时间."},
        {tallyPasses, kSingleCodePointsText},
        {openDigitsWithin(r), kSingleCodeOpenText},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的用户备注."},
    });
}

CheckFailure userGroupProblem(const JsonDocument& r) {
    return firstFailing({
        {r.getInt64("data.appid") != 0, "请选择软件."},
        {bytesWithin(r, "data.name", 1, 20), "请输入小于20位的用户组名称."},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的用户组备注."},
    });
}

CheckFailure groupPowerProblem(const JsonDocument& r) {
    return firstFailing({
        {bytesWithin(r, "data.name", 1, 20), "请输入小于20位的权限名称."},
        {bytesWithin(r, "data.mark", 1, 200), "请输入小于200的权限标识."},
        {bytesAt(r, "data.remarks") <= 400, "请输入长度小于400的备注."},
    });
}

// Takes the text from newGuidText and removes every '-' with C++20 std::erase.
std::string defaultSingleCode() {
    std::string code = newGuidText();
    std::erase(code, '-');
    return code;
}

}  // namespace kd
