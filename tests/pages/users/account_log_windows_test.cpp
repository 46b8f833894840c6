// The operation logs of one account and of one single code: opened from the row menus on the
// row's record, the kind read at the next load, one window per kind.

#include <string>

#include "pages/users/account_log_windows.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

// Tests the two operation-log windows opened from list row menus, the account log and the
// single-code log, each fed the same canned one-row reply set in SetUp. Each test opens a log
// through a list's "更多" menu or directly through a ListDriver, then checks the request it sent,
// its title and its cells. A change of log kind is only sent with the next search, and the "new"
// toolbar button goes back to page 1. TearDown closes both windows before the base fixture's
// teardown, so no window outlives its test.
class AccountLogWindowsTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        const json rows = json::array({{{"id", "1"},
                                        {"createdTime", "2026-12-14 08:10:00"},
                                        {"ip", "203.0.113.9"},
                                        {"type", "登录"},
                                        {"remarks", "登录成功"}}});
        // Both log requests get the same one-row list, so the remarks cell of row 0 can be checked
        // whichever window loads.
        service().reply("getAppUserLogs", listReply(rows));
        service().reply("getAppCdkeyLogs", listReply(rows));
    }
    void TearDown() override {
        userLogWindow().close();
        singleCodeLogWindow().close();
        UserPagesTest::TearDown();
    }
    ListDriver userLogs{*this, userLogWindow()};
    ListDriver codeLogs{*this, singleCodeLogWindow()};
};

TEST_F(AccountLogWindowsTest, TheMenuOpensTheLogOfTheRowsRecordAndTheKindAppliesAtTheNextLoad) {
    users.show("user/userSlist");
    const ojson first =
        nextRequest("getAppUserLogs", [&] { users.chooseMenuItem(1, "更多", "用户日志"); });
    EXPECT_EQ(first, ojson::parse(R"({"user":"demo","token":"tok-1","userid":12,"appid":7,
        "type":0,"curr":1,"limit":10})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(textOf("@userSlistLog:title"), "用户操作日志 - user12");
    EXPECT_EQ(userLogs.cell(0, "remarks"), "登录成功");

    // The count taken before the kind is chosen shows that choosing a kind alone sends no request.
    const std::size_t sent = countOf("getAppUserLogs");
    comboSelectById(el("@userSlistLog:type"), 4);  // 扣点
    EXPECT_EQ(countOf("getAppUserLogs"), sent);
    // The kind chosen above, id 4, goes only with this search.
    EXPECT_EQ(userLogs.sent([&] { userLogs.clickToolbar("search"); })["type"], 4);
    EXPECT_EQ(userLogs.sent([&] { userLogs.clickToolbar("new"); })["curr"], 1);

    codes.show("user/cdkeySlist");
    const ojson code =
        nextRequest("getAppCdkeyLogs", [&] { codes.chooseMenuItem(2, "更多", "单码日志"); });
    EXPECT_EQ(code, ojson::parse(R"({"user":"demo","token":"tok-1","cdkeyid":23,"appid":7,
        "type":0,"curr":1,"limit":10})"));
    ASSERT_TRUE(waitIdle());
    // The code log uses the same title element as the account log, and the title ends with the
    // row's code text as the list shows it.
    EXPECT_EQ(textOf("@userSlistLog:title"), "用户操作日志 - " + codes.cell(2, "cdkey"));
}

TEST_F(AccountLogWindowsTest, ASecondRecordReplacesTheOpenLog) {
    userLogs.open(R"({"userId":11,"appId":7,"name":"user11"})");
    // Opening a second record while the first is still open reuses the window. The request carries
    // userid 13, and because this record has no name the title ends right after the dash.
    const ojson second = userLogs.open(R"({"userId":13,"appId":7})");
    EXPECT_EQ(second["userid"], 13);
    EXPECT_EQ(textOf("@userSlistLog:title"), "用户操作日志 - ");
    // Later searches keep asking for the record that replaced the first one.
    EXPECT_EQ(userLogs.sent([&] { userLogs.clickToolbar("search"); })["userid"], 13);
}

}  // namespace
}  // namespace kd::testing
