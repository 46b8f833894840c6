#include "pages/users/user_form_checks.h"

#include "service/amount_text.h"
#include "service/codecs.h"
#include "service/json/json_number.h"
#include "service/request_envelope.h"

namespace kd {

namespace {

bool bytesWithin(std::string_view text, std::size_t least, std::size_t most) {
    const std::size_t length = gbkLength(text);
    return length >= least && length <= most;
}

// An optional field: empty, or least..most bytes.
bool emptyOrWithin(std::string_view text, std::size_t least, std::size_t most) {
    return text.empty() || bytesWithin(text, least, most);
}

bool openWithin(std::int64_t open) {
    return open >= 0 && open <= 50;
}

}  // namespace

std::string userEditProblem(const UserEditFields& f) {
    if (!emptyOrWithin(f.email, 6, 30)) {
        return "请输入6-30位的用户邮箱.";
    }
    if (!emptyOrWithin(f.phone, 6, 11)) {
        return "请输入6-11位的手机号码.";
    }
    if (!emptyOrWithin(f.qq, 6, 12)) {
        return "请输入6-12位的QQ号码.";
    }
    if (f.expireTime.empty()) {
        return "请输入用户过期时间.";
    }
    if (!pointsWithinLimit(f.tally)) {
        return std::string(kPointsRangeText);
    }
    if (!openWithin(f.open)) {
        return std::string(kOpenRangeText);
    }
    if (!emptyOrWithin(f.pwd, 6, 16)) {
        return "请输入6-16位的用户密码.";
    }
    if (!emptyOrWithin(f.pwds, 6, 16)) {
        return "请输入6-16位的安全密码.";
    }
    if (gbkLength(f.mac) > 50) {
        return "请输入长度小于50的设备数据.";
    }
    if (gbkLength(f.data) > 400) {
        return "请输入长度小于400的用户数据.";
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的用户备注.";
    }
    return {};
}

std::string singleCodeEditProblem(const SingleCodeEditFields& f) {
    if (f.expireTime.empty()) {
        return "请输入用户过期时间.";
    }
    if (!pointsWithinLimit(f.tally)) {
        return std::string(kPointsRangeText);
    }
    if (!openWithin(f.open)) {
        return std::string(kOpenRangeText);
    }
    if (gbkLength(f.mac) > 50) {
        return "请输入长度小于50的设备数据.";
    }
    if (gbkLength(f.data) > 400) {
        return "请输入长度小于400的用户数据.";
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的用户备注.";
    }
    return {};
}

std::string userAddProblem(const UserAddFields& f) {
    if (f.appId == 0) {
        return "请选择软件.";
    }
    if (!bytesWithin(f.user, 6, 16)) {
        return "请输入6-16位的用户账号.";
    }
    if (!bytesWithin(f.pwd, 6, 16)) {
        return "请输入6-16位的用户密码.";
    }
    if (!bytesWithin(f.pwds, 6, 16)) {
        return "请输入6-16位的安全密码.";
    }
    if (f.pwd == f.pwds) {
        return "用户密码不能与安全密码一致.";
    }
    if (!emptyOrWithin(f.email, 6, 30)) {
        return "请输入6-30位的用户邮箱.";
    }
    if (!emptyOrWithin(f.phone, 6, 11)) {
        return "请输入6-11位的手机号码.";
    }
    if (!emptyOrWithin(f.qq, 6, 12)) {
        return "请输入6-12位的QQ号码.";
    }
    if (f.expireTime.empty()) {
        return "请输入用户过期时间.";
    }
    if (!pointsWithinLimit(f.tally)) {
        return std::string(kPointsRangeText);
    }
    if (!openWithin(f.open)) {
        return std::string(kOpenRangeText);
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的用户备注.";
    }
    return {};
}

std::int64_t singleCodeAddTally(std::string_view text) {
    return readFoldedIntText(text);
}

std::string singleCodeAddProblem(const SingleCodeAddFields& f) {
    if (f.appId == 0) {
        return "请选择软件.";
    }
    if (f.cardTypeId == 0) {
        return "请选择卡类.";
    }
    if (!bytesWithin(f.cdkey, 32, 36)) {
        return "请输入长度在32-36之间的单码卡号.";
    }
    if (f.expireTime.empty()) {
        return "请输入用户过期时间.";
    }
    // One to eight characters, a minus sign included; a fraction is refused, never cut off.
    const std::int64_t tally = singleCodeAddTally(f.tally);
    const std::size_t tallyLength = std::to_string(tally).size();
    if (tallyLength < 1 || tallyLength > 8 || realOfText(f.tally) != static_cast<double>(tally)) {
        return "请输入1-8位的用户点数.";
    }
    if (!openWithin(f.open)) {
        return std::string(kOpenRangeText);
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的用户备注.";
    }
    return {};
}

std::string userGroupProblem(const UserGroupFields& f) {
    if (f.appId == 0) {
        return "请选择软件.";
    }
    if (!bytesWithin(f.name, 1, 20)) {
        return "请输入小于20位的用户组名称.";
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的用户组备注.";
    }
    return {};
}

std::string groupPowerProblem(const GroupPowerFields& f) {
    if (!bytesWithin(f.name, 1, 20)) {
        return "请输入小于20位的权限名称.";
    }
    if (!bytesWithin(f.mark, 1, 200)) {
        return "请输入小于200的权限标识.";
    }
    if (gbkLength(f.remarks) > 400) {
        return "请输入长度小于400的备注.";
    }
    return {};
}

std::string defaultSingleCode() {
    std::string code = newGuidText();
    std::erase(code, '-');
    return code;
}

}  // namespace kd
