// The small windows of one account or single code, reached from the row menus: the fetch of
// each, the saves with their byte limits, the password window's two kinds, the details mapped
// and made read-only, and no save after a failed fetch.

#include <string>

#include "pages/users/account_detail_windows.h"
#include "service/codecs.h"
#include "tests/pages/users/users_fixture.h"

namespace kd::testing {
namespace {

// Fixture that answers both detail fetches by the request's "type" and closes every detail window
// after each test, so a window left open by one test cannot be found by the next.
class AccountDetailWindowsTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        // Both fetch APIs share one handler, so an account and a single code get the same fields
        // back; only "type" picks the reply: 1 gives the data text, 3 the device text, and any
        // other value the full detail record.
        for (const char* api : {"getAppUserInfo", "getAppCdkeyInfo"}) {
            service().replyWith(api, [](const standin::RecordedRequest& r) {
                // A request without "type" reads as 0 and so falls to the detail record.
                const int type = r.data.value("type", 0);
                json data = type == 1   ? json{{"data", "备注数据"}}
                            : type == 3 ? json{{"mac", "MAC-1"}}
                                        : json{{"createdTime", "2026-11-10 10:00:00"},
                                               {"createdSite", "杭州"},
                                               {"createdIp", "203.0.113.8"},
                                               {"lifeTime", "2026-12-01 08:00:00"},
                                               {"lifeSite", "深圳"},
                                               {"lifeIp", "198.51.100.23"},
                                               {"loginTime", "2026-12-14 08:10:00"},
                                               {"loginSite", "广州"},
                                               {"loginIp", "203.0.113.9"}};
                // Every fetch succeeds with status 200; a test that needs a failed fetch sets its
                // own reply.
                return jsonReply({{"status", 200}, {"data", data}});
            });
        }
    }
    void TearDown() override {
        // All seven windows are closed before the base fixture's teardown runs.
        for (FormWindow* form :
             {&userDataWindow(), &userDeviceWindow(), &userPasswordWindow(), &userInfoWindow(),
              &singleCodeDataWindow(), &singleCodeDeviceWindow(), &singleCodeInfoWindow()}) {
            form->close();
        }
        UserPagesTest::TearDown();
    }
    // Polls until the form reports ready and returns false if waitFor gives up, so a case can stop
    // with the item's name.
    static bool ready(FormWindow& form) {
        return waitFor([&form] { return form.isReady(); });
    }
};

TEST_F(AccountDetailWindowsTest, EachMenuItemOpensItsWindowOnTheRowsRecord) {
    struct Case {
        bool code;
        const char* item;
        FormWindow& (*window)();
        const char* fetch;  // the fetch it sends, "" for none
    };
    // Row 1 holds userId 12 and cdkeyId 22, which each expected fetch carries; the password window
    // is the only item that opens without a fetch.
    const Case cases[] = {
        {false, "用户数据", userDataWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"userId":12,"type":1})"},
        {false, "绑定设备", userDeviceWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"userId":12,"type":3})"},
        {false, "用户详情", userInfoWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"userId":12,"type":2})"},
        {false, "密码修改", userPasswordWindow, ""},
        {true, "单码数据", singleCodeDataWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"cdkeyId":22,"type":1})"},
        {true, "绑定设备", singleCodeDeviceWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"cdkeyId":22,"type":3})"},
        {true, "单码详情", singleCodeInfoWindow,
         R"({"user":"demo","token":"tok-1","appId":7,"cdkeyId":22,"type":2})"},
    };
    // Both lists are loaded once before the loop; each case then shows its own list again before
    // using row 1's "更多" menu.
    users.show("user/userSlist");
    codes.show("user/cdkeySlist");
    for (const Case& c : cases) {
        const std::string api = c.code ? "getAppCdkeyInfo" : "getAppUserInfo";
        // Counting first lets each case wait for its own request: after the data window's fetch
        // the count is 1, so the device case waits for request number 2.
        const std::size_t before = countOf(api);
        if (c.code) {
            codes.show("user/cdkeySlist");
            codes.chooseMenuItem(1, "更多", c.item);
        } else {
            users.show("user/userSlist");
            users.chooseMenuItem(1, "更多", c.item);
        }
        ASSERT_TRUE(ready(c.window())) << c.item;
        // An empty fetch means the window must open with the request count unchanged.
        if (std::string(c.fetch).empty()) {
            EXPECT_EQ(countOf(api), before) << c.item;
        } else {
            EXPECT_EQ(waitForRequest(api, before + 1), ojson::parse(c.fetch)) << c.item;
        }
        // Each window is closed before the next case opens a window over the same list.
        c.window().close();
    }
}

TEST_F(AccountDetailWindowsTest, SavesSendTheirMembersInOrderAndRefuseTextsPastTheirLimit) {
    struct Case {
        const char* name;
        void (*open)(std::string_view);
        FormWindow& (*window)();
        // The edit's path names its window, and the save button is found from it by keeping the
        // text up to the colon and adding "oper".
        std::string edit;
        std::string api;
        std::size_t limit;  // bytes
        std::string message;
        // The key the row's id is sent under: "userid" for accounts, "cdkeyid" for codes.
        std::string idKey;
    };
    // Both data windows take up to 400 bytes, while the device text takes 50 for an account and 32
    // for a code; account and code windows share the same element paths.
    const Case cases[] = {
        {"account data", openUserDataWindow, userDataWindow, "@userSlistData:data",
         "setAppUserData", 400, "请输入长度小于400的用户数据.", "userid"},
        {"account device", openUserDeviceWindow, userDeviceWindow, "@userSlistMac:mac",
         "setAppUserMac", 50, "请输入长度小于50的设备数据.", "userid"},
        {"code data", openSingleCodeDataWindow, singleCodeDataWindow, "@userSlistData:data",
         "setAppCdkeyData", 400, "请输入长度小于400的用户数据.", "cdkeyid"},
        {"code device", openSingleCodeDeviceWindow, singleCodeDeviceWindow, "@userSlistMac:mac",
         "setAppCdkeyMac", 32, "请输入长度小于32的设备数据.", "cdkeyid"},
    };
    // One row carries both ids, so the same text opens account and code windows, and idKey picks
    // which id the save must send.
    const std::string row = R"({"userId":12,"cdkeyId":22,"appId":7,"name":"x"})";
    for (const Case& c : cases) {
        service().reply(c.api, jsonReply({{"status", 200}, {"msg", "修改成功"}}));
        c.open(row);
        ASSERT_TRUE(waitIdle()) << c.name;
        // The sent key follows the API's name: "setAppUserMac" gives "mac", whose fetched text is
        // the handler's type 3 reply "MAC-1".
        const std::string key = c.api.ends_with("Mac") ? "mac" : "data";
        EXPECT_EQ(textOf(c.edit), key == "mac" ? "MAC-1" : "备注数据") << c.name;

        // Double-byte characters count two bytes: one byte past the limit is refused.
        type(c.edit, std::string(c.limit - 1, 'a') + "中");
        // Worked for the 32-byte device: 31 'a' plus one double-byte character of 2 bytes makes 33
        // bytes, one past the limit.
        ASSERT_EQ(gbkLength(getEditText(el(c.edit))), c.limit + 1) << c.name;
        // "@userSlistMac:mac" becomes "@userSlistMac:" plus "oper", the save button.
        click(c.edit.substr(0, c.edit.find(':') + 1) + "oper");
        EXPECT_EQ(currentToast(), c.message) << c.name;
        // The refused save shows its message and sends no request.
        EXPECT_EQ(countOf(c.api), 0u) << c.name;

        // Two bytes fewer plus the double-byte character fills the limit exactly: for 32, 30 'b'
        // and "中" make 32 bytes, which is accepted.
        const std::string text = std::string(c.limit - 2, 'b') + "中";
        type(c.edit, text);
        const ojson sent =
            nextRequest(c.api, [&] { click(c.edit.substr(0, c.edit.find(':') + 1) + "oper"); });
        ojson expected = ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7}})");
        // The id comes from the row: 12 for accounts, 22 for codes.
        expected["data"][c.idKey] = c.idKey == "userid" ? 12 : 22;
        expected["data"][key] = text;
        EXPECT_EQ(sent, expected) << c.name;
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(currentToast(), "修改成功") << c.name;
        // A successful save closes its window.
        EXPECT_FALSE(c.window().isOpen()) << c.name;
    }
    // The lists behind are not reloaded by these saves.
    EXPECT_EQ(countOf("getAppUserList"), 0u);
}

TEST_F(AccountDetailWindowsTest, TheSaveStaysOffWhenTheTextCouldNotBeFetched) {
    // The failed fetch is a status 500 whose message must reach the toast.
    service().reply("getAppUserInfo", jsonReply({{"status", 500}, {"msg", "用户不存在"}}));
    openUserDeviceWindow(R"({"userId":12,"appId":7})");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "用户不存在");
    EXPECT_TRUE(userDeviceWindow().isOpen());
    EXPECT_FALSE(kit::isEnabled(el("@userSlistMac:oper")));
    // Calling save() directly is refused as well, so the disabled button is not the only guard.
    EXPECT_FALSE(userDeviceWindow().save());
    EXPECT_EQ(countOf("setAppUserMac"), 0u);
}

TEST_F(AccountDetailWindowsTest, ThePasswordWindowSetsTheLoginOrTheSecurePassword) {
    struct Case {
        const char* row;
        const char* title;
        int type;
    };
    // The row's added "type":1 selects the secure-password kind; without it the window sets the
    // login password, sent as type 0.
    const Case cases[] = {
        {R"({"userId":12,"appId":7,"name":"user12","userType":1})", "修改密码", 0},
        {R"({"userId":12,"appId":7,"name":"user12","userType":1,"type":1})", "修改安全密码", 1},
    };
    service().reply("setAppUserPwd", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    for (const Case& c : cases) {
        openUserPasswordWindow(c.row);
        EXPECT_EQ(textOf("@userSlistPwd:title"), c.title);
        EXPECT_TRUE(kit::isPassword(el("@userSlistPwd:pwd")));
        // Empty, 5 and 17 characters lie outside 6 to 16, and each gives the same toast.
        for (const char* refused : {"", "12345", "12345678901234567"}) {
            type("@userSlistPwd:pwd", refused);
            click("@userSlistPwd:oper");
            EXPECT_EQ(currentToast(), "请输入6-16位的用户密码.") << refused;
        }
        EXPECT_EQ(countOf("setAppUserPwd"), 0u);
        // Six characters, the shortest accepted length.
        type("@userSlistPwd:pwd", "123456");
        const ojson sent = nextRequest("setAppUserPwd", [] { click("@userSlistPwd:oper"); });
        EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
            "userid":12,"type":)" + std::to_string(c.type) +
                                     R"(,"pwd":"123456"}})"));
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(userPasswordWindow().isOpen());
        // Clearing the recorded requests lets the second kind's count check start from zero.
        service().clearRequests();
    }
}

TEST_F(AccountDetailWindowsTest, TheDetailsShowTheRecordsOwnTimesReadOnly) {
    struct Case {
        void (*open)(std::string_view);
        const char* title;
        const char* created[3];
        const char* captions[3];  // a code's first use is named as its edit window names it
    };
    // The account shows its created fields, while the code shows the handler's life fields in the
    // same edits under activation captions.
    const Case cases[] = {
        {openUserInfoWindow,
         "用户详情",
         {"2026-11-10 10:00:00", "杭州", "203.0.113.8"},
         {"创建时间", "创建地区", "创建IP"}},
        {openSingleCodeInfoWindow,
         "单码详情",
         {"2026-12-01 08:00:00", "深圳", "198.51.100.23"},
         {"激活时间", "激活地点", "激活IP"}},
    };
    for (const Case& c : cases) {
        c.open(R"({"userId":12,"cdkeyId":22,"appId":7})");
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(textOf("@userSlistInfo:title"), c.title);
        // Both windows use the same caption elements; only their texts differ.
        const char* captions[] = {"createdTimeCaption", "createdSiteCaption", "createdIpCaption"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(textOf(std::string("@userSlistInfo:") + captions[i]), c.captions[i])
                << c.title;
        }
        // The first three edits hold the record's first event and the last three its last login,
        // which both kinds share.
        const char* edits[] = {"createdTime", "createdSite", "createdIp",
                               "loginTime",   "loginSite",   "loginIp"};
        const char* expected[] = {c.created[0],          c.created[1], c.created[2],
                                  "2026-12-14 08:10:00", "广州",       "203.0.113.9"};
        for (int i = 0; i < 6; ++i) {
            const std::string path = std::string("@userSlistInfo:") + edits[i];
            EXPECT_EQ(textOf(path), expected[i]) << path;
            EXPECT_TRUE(kit::isReadOnly(el(path))) << path;
        }
        click("@userSlistInfo:cancel");
        // Cancel closes whichever of the two windows is open.
        EXPECT_FALSE(userInfoWindow().isOpen() || singleCodeInfoWindow().isOpen());
    }
}

}  // namespace
}  // namespace kd::testing
