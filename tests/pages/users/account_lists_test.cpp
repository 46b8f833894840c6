// The end-user and single-code lists: the pending search text in the first request, a stored
// filter in place of the search, lock, unlock and delete with their questions and rows, the
// "更多" menu's own row, and the windows other modules plug in.

#include <string>
#include <vector>

#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"
#include "ui/more_menu.h"

namespace kd::testing {
namespace {

// One of the two lists, described for table-driven tests: its route, search field, APIs, state
// values and menu delete item.
struct Twin {
    const char* route;
    bool code;
    const char* searchEdit;
    const char* searchKey;
    const char* stateApi;
    const char* deleteApi;
    // The state sent for a lock and an unlock: 1 and 0 for accounts, 2 and 1 for codes.
    int lockState;
    int unlockState;
    const char* nameKey;
    const char* deleteItem;
};

const Twin kTwins[] = {
    {"user/userSlist", false, "@userSlist:userName", "userName", "setAppUserState",
     "delAppUserList", 1, 0, "user", "删除用户"},
    {"user/cdkeySlist", true, "@cdkeySlist:cdkey", "cdkey", "setAppCdkeyState", "delAppCdkeyList",
     2, 1, "cdkey", "删除单码"},
};

// Each action asks two questions in this order and goes ahead only if both are answered yes.
const std::vector<std::string> kLockAsked{"确定锁定?锁定后用户将无法登录!!",
                                          "锁定后用户将无法登录,请再次确认!!!"};
const std::vector<std::string> kUnlockAsked{"确定解锁?解锁后用户可继续登录!!",
                                            "解锁后用户可继续登录,请再次确认!!!"};
const std::vector<std::string> kDeleteAsked{"确定删除?删除后将不可恢复!!",
                                            "删除后不可恢复,请再次确认!!!"};

TEST_F(UserPagesTest, ThePendingSearchTextIsInTheFirstRequestAndTakenOnce) {
    setPendingSearchText("alice01");
    // show returns the first list request: app 0, the other filters -1, page 1 of 10, with the
    // pending text as the search.
    EXPECT_EQ(users.show("user/userSlist"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"agentid":-1,
                  "groupid":-1,"state":-1,"userName":"alice01","curr":1,"limit":10})"));
    EXPECT_EQ(textOf("@userSlist:userName"), "alice01");
    // The pending text is taken once, so the next show searches for nothing.
    EXPECT_EQ(users.show("user/userSlist")["userName"], "");

    setPendingSearchText("CODE42");
    EXPECT_EQ(codes.show("user/cdkeySlist"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"CODE42",
                  "agentid":-1,"groupid":-1,"cardsid":-1,"state":-1,"curr":1,"limit":10})"));
    EXPECT_EQ(codes.show("user/cdkeySlist")["cdkey"], "");
}

TEST_F(UserPagesTest, AStoredFilterReplacesTheSearchUntilItIsCleared) {
    for (const Twin& twin : kTwins) {
        ListDriver& list = twin.code ? codes : users;
        ListView& view = twin.code ? singleCodeListPage() : userListPage();
        list.show(twin.route);
        // sent returns the list request an action triggers; a stored filter reloads with its own
        // fields and no search key.
        const ojson filtered = list.sent(
            [&] { view.setStoredFilter(R"({"appid":7,"agentid":-1,"groupid":5,"state":1})"); });
        EXPECT_EQ(filtered, ojson::parse(R"({"user":"demo","token":"tok-1","appid":7,
            "agentid":-1,"groupid":5,"state":1,"curr":1,"limit":10})"))
            << twin.route;
        type(twin.searchEdit, "ignored");
        // While the filter is stored, the typed search is ignored and the request is unchanged.
        EXPECT_EQ(list.sent([&] { list.clickToolbar("search"); }), filtered) << twin.route;
        // Clearing the filter reloads with the typed search back in use.
        EXPECT_EQ(list.sent([&] { view.setStoredFilter(""); })[twin.searchKey], "ignored");
    }
}

TEST_F(UserPagesTest, LockUnlockAndDeleteAskTheirPairsAndSendTheTickedRows) {
    struct Action {
        const char* toolbar;
        bool isDelete;
        bool lock;
        const std::vector<std::string>* asked;
    };
    const Action actions[] = {{"lock", false, true, &kLockAsked},
                              {"unlock", false, false, &kUnlockAsked},
                              {"delSet", true, false, &kDeleteAsked}};
    for (const Twin& twin : kTwins) {
        ListDriver& list = twin.code ? codes : users;
        for (const Action& action : actions) {
            const char* api = action.isDelete ? twin.deleteApi : twin.stateApi;
            service().reply(api, jsonReply({{"status", 200}, {"msg", "操作成功"}}));
            list.show(twin.route);
            // Rows are ticked 2 then 0, yet the data lists them in row order.
            list.tick(2);
            list.tick(0);
            const ojson reload = list.sent([&] {
                list.clickToolbar(action.toolbar,
                                  {yes((*action.asked)[0]), yes((*action.asked)[1])});
            });
            // Each action reloads the list from page 1.
            EXPECT_EQ(reload["curr"], 1);
            EXPECT_EQ(asked(), *action.asked) << twin.route << " " << action.toolbar;
            ojson expected = ojson::parse(R"({"user":"demo","token":"tok-1"})");
            if (!action.isDelete) {
                // A delete carries no state.
                expected["state"] = action.lock ? twin.lockState : twin.unlockState;
            }
            // Row ids are the first id plus the row index: 11 to 13 for accounts, 21 to 23 for
            // codes.
            const int firstId = twin.code ? 21 : 11;
            expected["data"] = ojson::array(
                {{{"id", firstId}, {"appId", 7}, {twin.nameKey, list.cell(0, twin.nameKey)}},
                 {{"id", firstId + 2}, {"appId", 7}, {twin.nameKey, list.cell(2, twin.nameKey)}}});
            EXPECT_EQ(requestsOf(api).back().data, expected) << twin.route << " " << action.toolbar;
            EXPECT_EQ(currentToast(), "操作成功");
        }
    }
}

TEST_F(UserPagesTest, NothingIsSentWithNoTickOrARefusal) {
    for (const Twin& twin : kTwins) {
        ListDriver& list = twin.code ? codes : users;
        list.show(twin.route);
        for (const char* toolbar : {"lock", "unlock", "delSet"}) {
            // With nothing ticked, only a toast is shown and no question is asked.
            list.clickToolbar(toolbar);
            EXPECT_EQ(currentToast(), "请选择数据.") << toolbar;
            EXPECT_TRUE(asked().empty()) << toolbar;
        }
        list.tick(1);
        // A delete refused at its second question and a lock refused at its first ask three
        // questions in all and leave the tick in place.
        list.clickToolbar("delSet", {yes(kDeleteAsk), no(kDeleteAskAgain)});
        list.clickToolbar("lock", {no(kLockAsked[0])});
        EXPECT_EQ(asked().size(), 3u);
        EXPECT_TRUE(isRowTicked(list.list(), 1));
    }
    for (const char* api :
         {"setAppUserState", "delAppUserList", "setAppCdkeyState", "delAppCdkeyList"}) {
        EXPECT_TRUE(requestsOf(api).empty()) << api;
    }
}

TEST_F(UserPagesTest, TheMenusDeleteTakesItsOwnRowWhateverIsTicked) {
    for (const Twin& twin : kTwins) {
        ListDriver& list = twin.code ? codes : users;
        service().reply(twin.deleteApi, jsonReply({{"status", 200}, {"msg", "删除成功"}}));
        list.show(twin.route);
        list.tick(0);
        list.tick(2);
        // The menu's delete sends only row 1, though rows 0 and 2 are ticked.
        list.sent([&] { list.chooseMenuItem(1, "更多", twin.deleteItem, deleteConfirmed()); });
        EXPECT_EQ(asked(), kDeleteAsked);
        const int id = twin.code ? 22 : 12;
        EXPECT_EQ(
            waitForRequest(twin.deleteApi)["data"],
            ojson::array({{{"id", id}, {"appId", 7}, {twin.nameKey, list.cell(1, twin.nameKey)}}}))
            << twin.route;
    }
}

TEST_F(UserPagesTest, WindowsOfOtherModulesAreOfferedOnceTheyExist) {
    // With no windows plugged in, the three toolbar buttons are hidden and the menu holds only the
    // delete item.
    userListWindows() = {};
    singleCodeListWindows() = {};
    users.show("user/userSlist");
    for (const char* name : {"@userSlist:screen", "@userSlist:time", "@userSlist:lmport"}) {
        EXPECT_FALSE(kit::isShown(el(name))) << name;
    }
    users.clickRow(1, "更多");
    EXPECT_EQ(ListDriver::menuItems(), std::vector<std::string>{"删除用户"});
    closeMoreMenu();

    std::vector<std::string> opened;
    AccountListWindows& windows = userListWindows();
    // Each hook records what it receives; screen gets the stored filter's text.
    windows.screen = [&](const std::string& filter) { opened.push_back("screen " + filter); };
    windows.time = [&] { opened.push_back("time"); };
    windows.lmport = [&] { opened.push_back("lmport"); };
    windows.log = [&](const std::string& row) { opened.push_back("log " + row); };
    windows.password = [&](const std::string& row) { opened.push_back("password " + row); };
    users.show("user/userSlist");
    users.sent([] { userListPage().setStoredFilter(R"({"state":1})"); });
    for (const char* name : {"screen", "time", "lmport"}) {
        users.clickToolbar(name);
    }
    users.clickRow(1, "更多");
    // With log and password hooks set, the menu gains the log item and both password items.
    EXPECT_EQ(ListDriver::menuItems(),
              (std::vector<std::string>{"用户日志", "删除用户", "密码修改", "安全密码修改"}));
    closeMoreMenu();
    users.chooseMenuItem(1, "更多", "用户日志");
    users.chooseMenuItem(1, "更多", "安全密码修改");
    // The secure-password item passes the row with "type":1 added, the kind the password window
    // reads.
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  R"(screen {"state":1})", "time", "lmport",
                  R"(log {"userId":12,"appId":7,"name":"user12","userType":1})",
                  R"(password {"userId":12,"appId":7,"name":"user12","userType":1,"type":1})"}));

    opened.clear();
    singleCodeListWindows().log = [&](const std::string& row) { opened.push_back(row); };
    codes.show("user/cdkeySlist");
    codes.chooseMenuItem(0, "更多", "单码日志");
    EXPECT_EQ(opened, std::vector<std::string>{R"({"cdkeyId":21,"appId":7,"name":")" +
                                               codes.cell(0, "cdkey") + R"("})"});
}

TEST_F(UserPagesTest, TheSoftwareComboFiltersTheListAndKeepsTheListAnHour) {
    users.show("user/userSlist");
    const kit::Handle software = el("@userSlist:software");
    // The software combo fills from the group list, then picks app 2 for the search.
    ASSERT_TRUE(waitFor([software] { return comboItemCount(software) == 3; }));
    comboSelectById(software, 2);
    EXPECT_EQ(users.sent([&] { users.clickToolbar("search"); })["appid"], 2);
    EXPECT_NE(cacheGet("appGroup"), "");
    codes.show("user/cdkeySlist");
    EXPECT_EQ(comboItemCount(el("@cdkeySlist:software")), 3);
    // The second list reuses the cached group list, so it is fetched only once.
    EXPECT_EQ(countOf("getAppGroup"), 1u);
}

}  // namespace
}  // namespace kd::testing
