// The filter windows of the end-user and single-code lists: the stored filter sent in place of
// the list's own fields (members in order), the checks at their byte and number bounds (the
// e-mail as long as the edit window allows), a stored filter shown again, cancel clearing it.

#include <string>

#include "pages/users/account_screen_windows.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

// Drives the filter windows of the account list and the single-code list. Each test opens a window
// with its list's "screen" toolbar button, types into its edits and presses "oper". A refused
// filter shows a toast and leaves the window open; an accepted filter closes the window, and the
// list's next request carries the filter's members in place of the list's own fields. The filter
// is stored on the list page, so tests clear it with setStoredFilter("") between cases, and
// TearDown closes both windows before the base teardown.
class AccountScreenWindowsTest : public UserPagesTest {
protected:
    void TearDown() override {
        userScreenWindow().close();
        singleCodeScreenWindow().close();
        UserPagesTest::TearDown();
    }
};

TEST_F(AccountScreenWindowsTest, TheAccountFilterReplacesTheListsOwnFieldsInOrder) {
    users.show("user/userSlist");
    users.clickToolbar("screen");
    ASSERT_TRUE(userScreenWindow().isOpen());
    ASSERT_TRUE(waitIdle());
    type("@userSlistScreen:user", "user12");
    comboSelectById(el("@userSlistScreen:state"), 1);
    comboSelectById(el("@userSlistScreen:tallyType"), 2);
    type("@userSlistScreen:tally", "5");
    type("@userSlistScreen:email", std::string(24, 'e') + "@x.com");  // 30 bytes
    const ojson sent = users.sent([] { click("@userSlistScreen:oper"); });
    // Members left untouched keep their defaults: appid 0, agentid and groupid -1, timeType 0 and
    // empty texts. The list's own paging members, curr 1 and limit 10, come last.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"agentid":-1,
        "groupid":-1,"state":1,"userName":"user12","timeType":0,"expireTime":"",
        "expireTimes":"","tallyType":2,"tally":"5","mac":"","email":")" +
                                 std::string(24, 'e') + R"(@x.com","phone":"","qq":"","open":"",
        "remarks":"","curr":1,"limit":10})"));
    EXPECT_FALSE(userScreenWindow().isOpen());

    // Shown again at the next opening; cancel clears it and reloads the first page.
    users.clickToolbar("screen");
    ASSERT_TRUE(waitIdle());
    // Opening the window again refills its edits from the stored filter.
    EXPECT_EQ(textOf("@userSlistScreen:user"), "user12");
    EXPECT_EQ(comboSelectedId(el("@userSlistScreen:state")), 1);
    // A stored timeType of 0 is not a range, so the edit for the end of the range stays hidden.
    EXPECT_FALSE(kit::isShown(el("@userSlistScreen:expireTimes")));
    // cancel clears the stored filter and sends a new request whose members are back at their
    // defaults.
    const ojson cleared = users.sent([] { click("@userSlistScreen:cancel"); });
    EXPECT_EQ(cleared["userName"], "");
    EXPECT_EQ(cleared["appid"], 0);
    EXPECT_EQ(userListPage().storedFilter(), "");
}

TEST_F(AccountScreenWindowsTest, AccountFilterChecksAtTheirBounds) {
    struct Case {
        const char* edit;
        std::string accepted;
        std::string refused;
        const char* message;
    };
    const std::string wide = "中";  // two bytes
    // Each refused text is one step past its limit. For user, 15 'u' plus one wide character is
    // refused while 16 'u' pass, which shows the limit counts bytes rather than characters. For
    // open, the full-width digit and the empty text pass, while a number with trailing letters and
    // a number with a thousands comma are refused.
    const Case cases[] = {
        {"user", std::string(16, 'u'), std::string(15, 'u') + wide, "请输入小于16位的用户账号."},
        {"email", std::string(30, 'e'), std::string(29, 'e') + wide, "请输入6-30位的用户邮箱."},
        {"phone", std::string(11, '1'), std::string(12, '1'), "请输入6-11位的手机号码."},
        {"qq", std::string(12, '1'), std::string(13, '1'), "请输入6-12位的QQ号码."},
        {"mac", std::string(50, 'm'), std::string(49, 'm') + wide, "请输入长度小于50的设备数据."},
        {"open", "50", "51", "请输入范围值在0 - 50之间的多开数量"},
        {"open", "0", "-1", "请输入范围值在0 - 50之间的多开数量"},
        {"open", "５", "5abc", "请输入范围值在0 - 50之间的多开数量"},  // never read as 5
        {"open", "", "1,000", "请输入范围值在0 - 50之间的多开数量"},
        {"remarks", std::string(400, 'r'), std::string(399, 'r') + wide,
         "请输入长度小于400的用户备注."},
    };
    users.show("user/userSlist");
    // Each case opens the window afresh, types the refused text and expects that case's message
    // with the window still open. The accepted text must then close the window.
    for (const Case& c : cases) {
        users.clickToolbar("screen");
        ASSERT_TRUE(waitIdle());
        const std::string path = std::string("@userSlistScreen:") + c.edit;
        type(path, c.refused);
        click("@userSlistScreen:oper");
        EXPECT_EQ(currentToast(), c.message) << c.edit;
        EXPECT_TRUE(userScreenWindow().isOpen()) << c.edit;
        type(path, c.accepted);
        users.sent([] { click("@userSlistScreen:oper"); });
        EXPECT_FALSE(userScreenWindow().isOpen()) << c.edit;
        // Clearing the stored filter reloads the list, and the wait below lets that reload finish.
        // Otherwise the next opening would show the previous case's text in its edits.
        userListPage().setStoredFilter("");
        ASSERT_TRUE(waitIdle());
    }

    // The points: checked only while compared; the expiry range wants both dates.
    users.clickToolbar("screen");
    ASSERT_TRUE(waitIdle());
    // While tallyType is still 0 the points are not checked. Once tallyType 1 compares them,
    // 100000000 is one past the 99999999.99 bound and the press is refused.
    type("@userSlistScreen:tally", "abc");
    comboSelectById(el("@userSlistScreen:tallyType"), 1);
    type("@userSlistScreen:tally", "100000000");
    click("@userSlistScreen:oper");
    EXPECT_EQ(currentToast(), "请输入范围值在-99999999.99 - 99999999.99之间的用户点数.");
    // The lowest accepted value passes. timeType 3 is a range, so a start date without an end date
    // is refused next.
    type("@userSlistScreen:tally", "-99999999.99");
    comboSelectById(el("@userSlistScreen:timeType"), 3);
    type("@userSlistScreen:expireTime", "2027-01-01 00:00:00");
    click("@userSlistScreen:oper");
    EXPECT_EQ(currentToast(), "请输入用户过期时间范围.");
}

// Both account filters end with the same checks in the same order: with every one of them
// failing, mending one at a time shows the next, and the last mend stores the filter.
TEST_F(AccountScreenWindowsTest, BothAccountFiltersRunTheirSharedChecksInOrder) {
    struct Window {
        const char* name;
        ListDriver* list;
        const char* route;
        const char* layout;
        ScreenWindow& (*window)();
    };
    // The same steps run against both windows. Only the route, the layout prefix and the function
    // returning the open window differ.
    const Window windows[] = {
        {"account", &users, "user/userSlist", "userSlistScreen", userScreenWindow},
        {"code", &codes, "user/cdkeySlist", "cdkeySlistScreen", singleCodeScreenWindow},
    };
    struct Mend {
        const char* edit;
        std::string text;
        const char* message;  // shown once the edits before have been mended
    };
    // The entries follow the order in which the checks run: each message is what a press shows
    // before that entry's text is typed. Tally appears twice. Emptying it clears the range message
    // but gives the "enter points" message, and 5 then passes.
    const Mend mends[] = {
        {"expireTime", "2027-01-01 00:00:00", "请输入用户过期时间."},
        {"expireTimes", "2027-02-01 00:00:00", "请输入用户过期时间范围."},
        {"tally", "", "请输入范围值在-99999999.99 - 99999999.99之间的用户点数."},
        {"tally", "5", "请输入用户点数."},
        {"mac", std::string(50, 'm'), "请输入长度小于50的设备数据."},
        {"open", "50", "请输入范围值在0 - 50之间的多开数量"},
        {"remarks", std::string(400, 'r'), "请输入长度小于400的用户备注."},
    };
    for (const Window& w : windows) {
        w.list->show(w.route);
        w.list->clickToolbar("screen");
        ASSERT_TRUE(waitIdle()) << w.name;
        const std::string at = std::string("@") + w.layout + ":";
        // Every shared check is made to fail at once: timeType 3 with no dates, tallyType 1 with
        // points one past the maximum, and mac, open and remarks each one past their limits (51
        // characters, the count 51, 401 characters).
        comboSelectById(el(at + "timeType"), 3);
        comboSelectById(el(at + "tallyType"), 1);
        type(at + "tally", "100000000");
        type(at + "mac", std::string(51, 'm'));
        type(at + "open", "51");
        type(at + "remarks", std::string(401, 'r'));
        for (const Mend& m : mends) {
            click(at + "oper");
            EXPECT_EQ(currentToast(), m.message) << w.name << " " << m.edit;
            EXPECT_TRUE(w.window().isOpen()) << w.name << " " << m.edit;
            type(at + m.edit, m.text);
        }
        // Once every entry has been applied, the press stores the filter and the list sends it.
        // The two members checked here are the last values typed.
        const ojson sent = w.list->sent([&at] { click(at + "oper"); });
        EXPECT_EQ(sent["expireTimes"], "2027-02-01 00:00:00") << w.name;
        EXPECT_EQ(sent["tally"], "5") << w.name;
        EXPECT_FALSE(w.window().isOpen()) << w.name;
    }
}

// The first use compared ("小于" 1, "大于" 2, "范围" 3) wants its date, a range its end date too.
TEST_F(AccountScreenWindowsTest, TheCodeFilterWantsTheFirstUseDatesItsComparisonNames) {
    const std::string from = "2026-12-01 00:00:00";
    const std::string to = "2026-12-31 00:00:00";
    struct Case {
        int lifeType;
        std::string lifeTime;
        std::string lifeTimes;
        const char* refusal;  // nullptr: the filter is applied
    };
    // lifeType 1 and 2 each need a start date, and 3 needs both dates. When only the end date is
    // given, the start date is asked for first. The two null-refusal cases are accepted.
    const Case cases[] = {
        {1, "", "", "请输入用户使用时间."},
        {2, "", "", "请输入用户使用时间."},
        {3, "", to, "请输入用户使用时间."},
        {3, from, "", "请输入用户使用时间范围."},
        {2, from, "", nullptr},
        {3, from, to, nullptr},
    };
    codes.show("user/cdkeySlist");
    for (const Case& c : cases) {
        codes.clickToolbar("screen");
        ASSERT_TRUE(waitIdle());
        comboSelectById(el("@cdkeySlistScreen:lifeType"), c.lifeType);
        type("@cdkeySlistScreen:lifeTime", c.lifeTime);
        type("@cdkeySlistScreen:lifeTimes", c.lifeTimes);
        // A refused case closes the window directly, because no filter was stored and nothing
        // reloads.
        if (c.refusal != nullptr) {
            click("@cdkeySlistScreen:oper");
            EXPECT_EQ(currentToast(), c.refusal) << c.lifeType << " " << c.lifeTime;
            EXPECT_TRUE(singleCodeScreenWindow().isOpen());
            singleCodeScreenWindow().close();
            continue;
        }
        const ojson sent = codes.sent([] { click("@cdkeySlistScreen:oper"); });
        EXPECT_EQ(sent["lifeType"], c.lifeType);
        EXPECT_EQ(sent["lifeTime"], c.lifeTime);
        EXPECT_FALSE(singleCodeScreenWindow().isOpen());
        // Clearing the filter reloads the list, so the next case opens on empty edits.
        singleCodeListPage().setStoredFilter("");
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(AccountScreenWindowsTest, TheCodeFilterKeepsItsNineteenMembersAndShowsItsRangesAgain) {
    codes.show("user/cdkeySlist");
    // The filter is stored directly on the page with lifeType 3 and timeType 1. Opening the window
    // must therefore show the edit for the end of the use range and hide the one for the end of
    // the expiry range.
    singleCodeListPage().setStoredFilter(
        R"({"appid":0,"agentid":-1,"groupid":-1,"cardsid":-1,"state":2,"cdkey":"K",)"
        R"("lifeType":3,"lifeTime":"2026-12-01 00:00:00","lifeTimes":"2026-12-31 00:00:00",)"
        R"("timeType":1,"expireTime":"2027-01-01 00:00:00","expireTimes":"","tallyType":0,)"
        R"("tally":"","mac":"","open":"","remarks":""})");
    ASSERT_TRUE(waitIdle());
    codes.clickToolbar("screen");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(comboSelectedId(el("@cdkeySlistScreen:state")), 2);
    EXPECT_TRUE(kit::isShown(el("@cdkeySlistScreen:lifeTimes")));
    EXPECT_FALSE(kit::isShown(el("@cdkeySlistScreen:expireTimes")));
    EXPECT_EQ(textOf("@cdkeySlistScreen:lifeTimes"), "2026-12-31 00:00:00");

    // 37 characters is one past the code's 36 limit; 36 characters are accepted below.
    type("@cdkeySlistScreen:cdkey", std::string(37, 'K'));
    click("@cdkeySlistScreen:oper");
    EXPECT_EQ(currentToast(), "请输入小于36位的用户单码.");
    type("@cdkeySlistScreen:cdkey", std::string(36, 'K'));
    const ojson sent = codes.sent([] { click("@cdkeySlistScreen:oper"); });
    // Every stored member comes back unchanged and in order; only cdkey takes the typed value.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"agentid":-1,
        "groupid":-1,"cardsid":-1,"state":2,"cdkey":")" +
                                 std::string(36, 'K') + R"(",
        "lifeType":3,"lifeTime":"2026-12-01 00:00:00","lifeTimes":"2026-12-31 00:00:00",
        "timeType":1,"expireTime":"2027-01-01 00:00:00","expireTimes":"","tallyType":0,
        "tally":"","mac":"","open":"","remarks":"","curr":1,"limit":10})"));
}

}  // namespace
}  // namespace kd::testing
