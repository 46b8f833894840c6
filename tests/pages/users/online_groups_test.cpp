// The online sessions (force offline, the jump to an account or a code), the user groups (their
// changes expire the cached group lists) and a group's permissions (the guarded delete).

#include <functional>
#include <string>
#include <vector>

#include "service/reference_cache.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

// One online-list row with every value as a string. The id drives the token, so 31 gives "31" and
// "tk31". The row buttons are captioned 下线 and 详情.
json sessionRow(int id, const std::string& user, const std::string& type) {
    return {{"id", std::to_string(id)},
            {"appId", "7"},
            {"appName", "软件甲"},
            {"bossName", "直属"},
            {"user", user},
            {"type", type},
            {"version", "1.0"},
            {"loginTime", "2026"},
            {"pulseTime", "2026"},
            {"online", "在线"},
            {"token", "tk" + std::to_string(id)},
            {"mac", "m"},
            {"edit", "下线"},
            {"dele", "详情"}};
}

// Group 3 "会员组" of software 7.
json groupRows() {
    // One row of the group list. Its id and appId are strings that the save bodies must turn into
    // numbers.
    return json::array({{{"id", "3"},
                         {"appId", "7"},
                         {"appName", "软件甲"},
                         {"name", "会员组"},
                         {"remarks", "付费"},
                         {"createdTime", "2026"},
                         {"power", "配置权限"},
                         {"edit", "编辑"},
                         {"dele", "删除"}}});
}

// Names 20 characters long go to the account, and 21 or more to a code. These two strings sit on
// either side of that rule, and kCode also carries the 单码用户 kind.
const std::string kTwentyBytes(20, 'u');
const std::string kCode(32, 'C');

// Five sessions, 31 to 35, cover the registered user, the single-code user, empty kinds at 20 and
// 21 characters, and kind "2".
class OnlineGroupsTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        service().reply("getAppOnlineList",
                        listReply(json::array(
                            {sessionRow(31, "alice01", "注册用户"),
                             sessionRow(32, kCode, "单码用户"), sessionRow(33, kTwentyBytes, ""),
                             sessionRow(34, kTwentyBytes + "x", ""), sessionRow(35, "bob", "2")})));
    }
};

// With no row ticked, the toolbar button only shows a toast. The row's own button sends that row
// (31) even while row 2 is ticked.
TEST_F(OnlineGroupsTest, ForcingOfflineAsksOnceAndSendsTheRowOrTheTickedRows) {
    service().reply("delAppOnlineList", jsonReply({{"status", 200}, {"msg", "已下线"}}));
    online.show("user/onlineSlist");
    online.clickToolbar("delSet");
    EXPECT_EQ(currentToast(), "请选择数据.");
    EXPECT_TRUE(asked().empty());

    online.tick(2);
    // online.sent returns the list reload that follows the forced offline, which goes back to page
    // 1.
    const ojson reload =
        online.sent([&] { online.clickRow(0, "下线", {yes("确定将用户踢下线?")}); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(asked(), std::vector<std::string>{"确定将用户踢下线?"});
    // Only id, appId, user and token are sent, with id and appId turned from strings into numbers.
    EXPECT_EQ(waitForRequest("delAppOnlineList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":31,"appId":7,
                  "user":"alice01","token":"tk31"}]})"));
    EXPECT_EQ(currentToast(), "已下线");

    online.tick(1);
    online.tick(3);
    online.sent([&] { online.clickToolbar("delSet", {yes("确定将用户踢下线?")}); });
    // The second delAppOnlineList request carries the two ticked rows.
    EXPECT_EQ(waitForRequest("delAppOnlineList", 2)["data"].size(), 2u);
}

// A known kind decides the list: 注册用户 opens the accounts and 单码用户 the codes. With an empty kind
// the length decides, so 20 characters open an account and 21 a code. Kind "2" opens the codes
// even though "bob" has only three characters.
TEST_F(OnlineGroupsTest, AnyOtherButtonOpensTheAccountOrCodeByKindOrByLength) {
    struct Case {
        int row;
        const char* caption;
        const char* api;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {0, "查看", "getAppUserList", "userName", "alice01"},
        {1, "详情", "getAppCdkeyList", "cdkey", kCode},
        {2, "查看", "getAppUserList", "userName", kTwentyBytes},
        {3, "查看", "getAppCdkeyList", "cdkey", kTwentyBytes + "x"},
        {4, "查看", "getAppCdkeyList", "cdkey", "bob"},
    };
    for (const Case& c : cases) {
        online.show("user/onlineSlist");
        const ojson first = nextRequest(c.api, [&] { online.clickRow(c.row, c.caption); });
        EXPECT_EQ(first[c.key], c.value) << c.row;
        EXPECT_EQ(first["curr"], 1);
        // The jump hides the online page and leaves no search text pending.
        EXPECT_FALSE(onlineListPage().isShown());
        EXPECT_EQ(takePendingSearchText(), "");
        ASSERT_TRUE(waitIdle());
    }
}

// A failed delete (status 500) keeps the cached groups of software 7. A successful delete or edit
// expires "groupid:7", but not the software list in "appGroup".
TEST_F(OnlineGroupsTest, AGroupChangeExpiresTheGroupListsOnlyOnSuccess) {
    service().reply("getAppUserGroupList", listReply(groupRows()));
    groups.show("user/groupSlist");
    // Called before each change so that a missing entry afterwards can only come from that change.
    auto primeCache = [] {
        cachePut("groupid:7", R"({"data":[]})", 3600);
        cachePut("appGroup", R"({"status":200,"data":[{"id":7,"name":"软件甲"}]})", 3600);
    };

    primeCache();
    service().reply("delAppUserGroupList", jsonReply({{"status", 500}, {"msg", "删除失败"}}));
    groups.clickRow(0, "删除", deleteConfirmed());
    EXPECT_EQ(waitForRequest("delAppUserGroupList")["data"], ojson::parse(R"([{"id":3}])"));
    ASSERT_TRUE(waitIdle());
    // cacheGet gives "" for an entry that is absent.
    EXPECT_NE(cacheGet("groupid:7"), "");

    service().reply("delAppUserGroupList", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    groups.sent([&] { groups.clickRow(0, "删除", deleteConfirmed()); });
    EXPECT_EQ(cacheGet("groupid:7"), "");
    EXPECT_NE(cacheGet("appGroup"), "");

    // The edit window: the group's software fixed, its own title, and the same expiry.
    primeCache();
    groups.clickRow(0, "编辑");
    ASSERT_TRUE(waitFor([] { return userGroupForm().isReady(); }));
    EXPECT_EQ(textOf("@userGroupSlistForm:title"), "编辑用户组");
    EXPECT_EQ(textOf("@userGroupSlistForm:oper"), "编辑");
    EXPECT_FALSE(kit::isEnabled(el("@userGroupSlistForm:software")));
    service().reply("setAppUserGroupList", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    type("@userGroupSlistForm:name", "高级会员");
    const ojson saved =
        nextRequest("setAppUserGroupList", [] { click("@userGroupSlistForm:oper"); });
    // The name is the new one, while the remarks come from the row as it was, and both ids are
    // numbers.
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
        "groupid":3,"name":"高级会员","remarks":"付费"}})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(cacheGet("groupid:7"), "");
    EXPECT_FALSE(userGroupForm().isOpen());
    EXPECT_EQ(currentToast(), "修改成功");
}

// A group added or edited shows in the list: the save is followed by a reload of its first page.
TEST_F(OnlineGroupsTest, AGroupAddedOrEditedReloadsTheGroupListAfterItsSave) {
    // For an add and an edit, the last of the save and list requests must be a list reload that
    // comes after the save.
    service().reply("getAppUserGroupList", listReply(groupRows()));
    cachePut("appGroup", R"({"status":200,"data":[{"id":7,"name":"软件甲"}]})", 3600);
    groups.show("user/groupSlist");
    struct Case {
        const char* api;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"addAppUserGroupList",
         [this] {
             groups.clickToolbar("add");
             ASSERT_TRUE(waitFor([] { return userGroupForm().isReady(); }));
             comboSelectById(el("@userGroupSlistForm:software"), 7);
         }},
        {"setAppUserGroupList",
         [this] {
             groups.clickRow(0, "编辑");
             ASSERT_TRUE(waitFor([] { return userGroupForm().isReady(); }));
         }},
    };
    for (const Case& c : cases) {
        service().reply(c.api, jsonReply({{"status", 200}, {"msg", "成功"}}));
        c.open();
        type("@userGroupSlistForm:name", "新组");
        // Counting the loads before the save makes the wait below target the reload that this save
        // triggers, not a load from show or from the earlier case.
        const std::size_t loads = countOf("getAppUserGroupList");
        nextRequest(c.api, [] { click("@userGroupSlistForm:oper"); });
        EXPECT_EQ(waitForRequest("getAppUserGroupList", loads + 1)["curr"], 1) << c.api;
        ASSERT_TRUE(waitIdle());
        std::vector<std::string> order;
        // Only the save and list requests are kept, so other traffic cannot shift the last two
        // entries.
        for (const standin::RecordedRequest& r : service().requests()) {
            if (r.apiName == c.api || r.apiName == "getAppUserGroupList") {
                order.push_back(r.apiName);
            }
        }
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[order.size() - 2], c.api);
        EXPECT_EQ(order.back(), "getAppUserGroupList");
        EXPECT_FALSE(userGroupForm().isOpen()) << c.api;
    }
}

// Software is checked before the name: a 21-character name first gets the software toast, then the
// length toast, and no add request is sent.
TEST_F(OnlineGroupsTest, TheAddWindowAsksForTheSoftwareFirst) {
    groups.show("user/groupSlist");
    groups.clickToolbar("add");
    ASSERT_TRUE(waitFor([] { return userGroupForm().isReady(); }));
    type("@userGroupSlistForm:name", std::string(21, 'n'));
    click("@userGroupSlistForm:oper");
    EXPECT_EQ(currentToast(), "请选择软件.");
    comboSelectById(el("@userGroupSlistForm:software"), 1);
    click("@userGroupSlistForm:oper");
    EXPECT_EQ(currentToast(), "请输入小于20位的用户组名称.");
    EXPECT_TRUE(requestsOf("addAppUserGroupList").empty());
}

TEST_F(OnlineGroupsTest, PermissionsOfOneGroupAndTheirGuardedDelete) {
    // open returns the first list request for the group, page 1 with 10 rows.
    EXPECT_EQ(powers.open(R"({"groupId":3,"appId":7,"name":"会员组"})"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,"groupid":3,"curr":1,
                  "limit":10})"));
    EXPECT_EQ(textOf("@userGroupPower:title"), "权限列表 - 会员组");

    // A second click while the first delete is on its way sends nothing.
    hold("delAppUserGroupPower");
    service().reply("delAppUserGroupPower", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    powers.clickRow(0, "删除", deleteConfirmed());
    ASSERT_TRUE(waitHeld("delAppUserGroupPower"));
    powers.clickRow(0, "删除", deleteConfirmed());
    // Waiting 50 ms gives a second delete the time to appear before the count is checked.
    settle(std::chrono::milliseconds(50));
    EXPECT_EQ(countOf("delAppUserGroupPower"), 1u);
    EXPECT_EQ(waitForRequest("delAppUserGroupPower"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":21}]})"));
    // Releasing the held reply lets the delete finish, and that sends the reload of page 1.
    const ojson reload =
        nextRequest("getAppUserGroupPower", [&] { release("delAppUserGroupPower"); });
    EXPECT_EQ(reload["curr"], 1);
    ASSERT_TRUE(waitIdle());

    // The edit form of a permission carries the window's software and group.
    powers.clickRow(1, "编辑");
    ASSERT_TRUE(waitFor([] { return groupPowerForm().isReady(); }));
    EXPECT_EQ(textOf("@userGroupPowerForm:title"), "编辑权限");
    service().reply("setAppUserGroupPower", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    ojson saved;
    // The save reloads the list; reopening before that reload would race with it.
    const ojson reloaded = nextRequest("getAppUserGroupPower", [&] {
        saved = nextRequest("setAppUserGroupPower", [] { click("@userGroupPowerForm:oper"); });
    });
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
        "groupid":3,"powerid":22,"name":"高级功能","mark":"pro.features","remarks":"会员专享"}})"));
    EXPECT_EQ(reloaded["groupid"], 3);
    ASSERT_TRUE(waitIdle());

    // Opened for another group: its requests carry that group.
    EXPECT_EQ(powers.open(R"({"groupId":8,"appId":2,"name":"内测组"})")["groupid"], 8);
    groupPowerWindow().close();
}

}  // namespace
}  // namespace kd::testing
