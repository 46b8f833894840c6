/*
 * Builds the filter windows of the end-user and single-code lists as ScreenSpecs of fields and
 * checks, each kept in order. Each kind first sets its own fields and checks, then the shared
 * helpers append the expiry, points, device, open-count and remarks parts, so the kind's rows
 * always come first. The two kinds differ in their own combos, name column and state codes:
 * accounts use 0 and 1 and codes 1 and 2, with -1 meaning no limit in both. Each window is a
 * static built from its spec on first call.
 */
#include "pages/users/account_screen_windows.h"

#include <vector>

#include "pages/users/account_lists.h"

namespace kd {

namespace {

// Both kinds go on with the expiry, the points and the device data, then `beforeOpen`, the open
// count and the remarks.
void addSharedFields(ScreenSpec& spec, const std::vector<ScreenField>& beforeOpen) {
    // The expiry comparison combo is tied to the second date edit "expireTimes".
    const std::vector<ScreenField> expiryToMac = {
        screenComparison("timeType", {"范围"}, "expireTimes"),
        {.element = "expireTime", .kind = ScreenKind::date},
        {.element = "expireTimes", .kind = ScreenKind::date},
        screenComparison("tallyType", {}),
        {.element = "tally"},
        {.element = "mac"},
    };
    const std::vector<ScreenField> last = {{.element = "open"}, screenRemarks()};
    // The kind's rows go between the device edit and the open count: expiry to mac, then
    // beforeOpen, then open and remarks.
    for (const std::vector<ScreenField>* part : {&expiryToMac, &beforeOpen, &last}) {
        spec.fields.insert(spec.fields.end(), part->begin(), part->end());
    }
}

// The checks of those, in that order, after the kind's own.
void addSharedChecks(ScreenSpec& spec) {
    const std::vector<ScreenCheck> shared = {
        screenEmptyWhenCompared("expireTime", "timeType", "请输入用户过期时间."),
        screenEmptyForRange("expireTimes", "timeType", 3, "请输入用户过期时间范围."),
        screenPointsCheck(),
        screenLongerThan("mac", 50, "请输入长度小于50的设备数据."),
        screenIntegerOutside("open", 0, 50, "请输入范围值在0 - 50之间的多开数量"),
        screenRemarksCheck(),
    };
    // This appends, so a kind must assign its own checks before calling it, or an assignment
    // afterwards would drop these.
    spec.checks.insert(spec.checks.end(), shared.begin(), shared.end());
}

ScreenSpec userScreenSpec() {
    ScreenSpec spec;
    spec.layout = "userSlistScreen";
    spec.fields = {
        screenSoftware(),
        screenAgents(),
        screenUserGroups(),
        {.element = "state",
         .kind = ScreenKind::combo,
         .items = {{"不限", -1}, {"正常", 0}, {"锁定", 1}}},
        {.element = "user", .key = "userName"},
    };
    // Only accounts add e-mail, phone and QQ before the open count.
    addSharedFields(spec, {{.element = "email"}, {.element = "phone"}, {.element = "qq"}});
    // The account name edit "user" is checked under its key "userName", as set among the fields
    // above.
    spec.checks = {
        screenLongerThan("userName", 16, "请输入小于16位的用户账号."),
        // As long as the edit window lets an e-mail be, so every stored one can be looked for.
        screenLongerThan("email", 30, "请输入6-30位的用户邮箱."),
        screenLongerThan("phone", 11, "请输入6-11位的手机号码."),
        screenLongerThan("qq", 12, "请输入6-12位的QQ号码."),
    };
    addSharedChecks(spec);
    spec.list = userListPage;
    return spec;
}

ScreenSpec singleCodeScreenSpec() {
    ScreenSpec spec;
    spec.layout = "cdkeySlistScreen";
    spec.fields = {
        screenSoftware(),
        screenAgents(),
        screenUserGroups(),
        screenCardTypes(),
        {.element = "state",
         .kind = ScreenKind::combo,
         .items = {{"不限", -1}, {"正常", 1}, {"锁定", 2}}},
        {.element = "cdkey"},
        screenComparison("lifeType", {"范围"}, "lifeTimes"),
        {.element = "lifeTime", .kind = ScreenKind::date},
        {.element = "lifeTimes", .kind = ScreenKind::date},
    };
    // Codes have no rows before the open count; their usage-time rows come earlier, among their
    // own fields.
    addSharedFields(spec, {});
    spec.checks = {
        screenLongerThan("cdkey", 36, "请输入小于36位的用户单码."),
        screenEmptyWhenCompared("lifeTime", "lifeType", "请输入用户使用时间."),
        screenEmptyForRange("lifeTimes", "lifeType", 3, "请输入用户使用时间范围."),
    };
    addSharedChecks(spec);
    spec.list = singleCodeListPage;
    return spec;
}

}  // namespace

// Every call returns the same window built from userScreenSpec.
ScreenWindow& userScreenWindow() {
    static ScreenWindow window(userScreenSpec());
    return window;
}

ScreenWindow& singleCodeScreenWindow() {
    static ScreenWindow window(singleCodeScreenSpec());
    return window;
}

}  // namespace kd
