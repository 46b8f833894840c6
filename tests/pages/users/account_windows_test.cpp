// The edit and add windows of accounts and single codes: the record then its groups before the
// save may go, the members of each save in order, an account's points with two decimals and a
// code's as the service wrote them, the record's group "普通" when its list lacks it, the
// software -> groups and card types cascade with a late reply, and the default code of a new
// single code.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "pages/users/account_screen_windows.h"
#include "pages/users/single_code_add_window.h"
#include "pages/users/single_code_edit_window.h"
#include "pages/users/user_add_window.h"
#include "pages/users/user_edit_window.h"
#include "platform/clipboard.h"
#include "service/reference_cache.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"
#include "ui/layers.h"
#include "ui/oper_layers.h"

namespace kd::testing {
namespace {

// Tests the add and edit windows of accounts and single codes against a scripted service. userInfo
// and codeInfo are the canned records, and groupsOf and a card-type lambda answer according to the
// software id in each request; SetUp installs all four replies. Each test opens a window from a
// list row or toolbar, waits until the record and its group list have arrived, types, presses save
// and compares the request body, often as raw text. saveEdit combines the success reply, the press
// and the wait for the save's record. TearDown closes all four form windows so none carries state
// into the next test.
json userInfo() {
    return {{"status", 200},
            {"msg", "ok"},
            {"data",
             {{"groupId", 5},
              {"state", 1},
              {"email", "a@example.com"},
              {"phone", "13800138000"},
              {"qq", "1000123"},
              {"tally", "12.5"},
              {"open", "2"},
              {"expireTime", "2027-01-01 23:59:59"},
              {"data", "d"},
              {"mac", "m1"},
              {"remarks", "r"},
              {"invite", "K8D2"},
              {"createdTime", "2026-11-10 10:00:00"},
              {"createdSite", "杭州"},
              {"createdIp", "203.0.113.8"},
              {"loginTime", "2026-12-14 08:10:00"},
              {"loginSite", "杭州"},
              {"loginIp", "203.0.113.9"}}}};
}

// The code record's tally is a JSON number, where userInfo's is text, and its groupId 0 is the
// plain group.
json codeInfo() {
    return {{"status", 200},
            {"msg", "ok"},
            {"data",
             {{"groupId", 0},
              {"state", 2},
              {"tally", 12.5},
              {"open", "1"},
              {"expireTime", "2027-01-10 08:00:00"},
              {"mac", ""},
              {"data", ""},
              {"remarks", "渠道A"},
              {"lifeTime", "2026-12-01 08:00:00"},
              {"lifeSite", "深圳"},
              {"lifeIp", "198.51.100.23"},
              {"loginTime", "2026-12-14 09:13:00"},
              {"loginSite", "深圳"},
              {"loginIp", "198.51.100.23"}}}};
}

// The groups of a software: id x 10 + 1 and, for software 7, the group 5 "VIP".
standin::Reply groupsOf(const standin::RecordedRequest& r) {
    // For example, appid 7 gives group 71 "组7" plus group 5 "VIP", so userInfo's groupId 5 is
    // found in software 7's list; appid 2 gives only group 21.
    const int appId = r.data.value("appid", 0);
    json data = json::array({{{"id", appId * 10 + 1}, {"name", "组" + std::to_string(appId)}}});
    if (appId == 7) {
        data.push_back({{"id", 5}, {"name", "VIP"}});
    }
    return jsonReply({{"status", 200}, {"appid", appId}, {"data", data}});
}

class AccountWindowsTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        service().reply("getAppUserInfo", jsonReply(userInfo()));
        service().reply("getAppCdkeyInfo", jsonReply(codeInfo()));
        service().replyWith("getAppUserGroupInfo", groupsOf);
        // Card types follow the same scheme plus 2: software 2 has card type 22, which the
        // add-code tests choose.
        service().replyWith("getAppCardsGroup", [](const standin::RecordedRequest& r) {
            const int appId = r.data.value("appid", 0);
            return jsonReply({{"status", 200},
                              {"data", json::array({{{"id", appId * 10 + 2},
                                                     {"name", "卡" + std::to_string(appId)}}})}});
        });
    }
    void TearDown() override {
        for (FormWindow* form : {&userEditWindow(), &singleCodeEditWindow(), &userAddWindow(),
                                 &singleCodeAddWindow()}) {
            form->close();
        }
        UserPagesTest::TearDown();
    }
    // A form is ready only once its record and its group list have both arrived.
    static bool ready(FormWindow& form) {
        return waitFor([&form] { return form.isReady(); });
    }
    // Saves the open edit form of `form` (its "@layout:" prefix) with a success reply, and gives
    // the save's request once the list's reload after it has started: the next step starts idle.
    standin::RecordedRequest saveEdit(ListDriver& list, const std::string& form, const char* api) {
        service().reply(api, jsonReply({{"status", 200}, {"msg", "修改成功"}}));
        // The count taken before the press lets waitForRecord wait for this save's record, not an
        // earlier one from the same api.
        const std::size_t before = countOf(api);
        list.sent([&form] { click(form + "oper"); });
        return waitForRecord(api, before + 1);
    }
};

TEST_F(AccountWindowsTest, TheAccountEditWindowLoadsItsRecordAndSavesSixteenMembersInOrder) {
    users.show("user/userSlist");
    users.clickRow(1, "编辑");
    ASSERT_TRUE(ready(userEditWindow()));
    // The info request writes appId and userId in camel case, with type 4. The group request uses
    // lower-case appid.
    EXPECT_EQ(waitForRequest("getAppUserInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":7,"userId":12,"type":4})"));
    EXPECT_EQ(waitForRequest("getAppUserGroupInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":7})"));
    EXPECT_EQ(textOf("@userSlistForm:tally"), "12.50");  // two decimals, unlike a code's
    EXPECT_EQ(textOf("@userSlistForm:createdIp"), "203.0.113.8");
    EXPECT_TRUE(kit::isReadOnly(el("@userSlistForm:expireTime")));
    EXPECT_TRUE(kit::isReadOnly(el("@userSlistForm:user")));
    EXPECT_TRUE(kit::isPassword(el("@userSlistForm:pwd")));
    EXPECT_TRUE(kit::isPassword(el("@userSlistForm:pwds")));
    EXPECT_EQ(comboSelectedId(el("@userSlistForm:state")), 1);

    // The save nests the record under data. tally and open, text in the record, go as the numbers
    // 12.5 and 2, and the untouched password edits go as empty text.
    service().reply("setAppUserInfos", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    const ojson saved = nextRequest("setAppUserInfos", [] { click("@userSlistForm:oper"); });
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
        "userid":12,"groupid":5,"userName":"user12","state":1,"tally":12.5,"open":2,
        "email":"a@example.com","phone":"13800138000","qq":"1000123",
        "expireTime":"2027-01-01 23:59:59","pwd":"","pwds":"","mac":"m1","data":"d",
        "remarks":"r"}})"));
    // The successful save reloads the list at page 1, which is the list's second request after the
    // one that first showed it.
    EXPECT_EQ(waitForRequest("getAppUserList", 2)["curr"], 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(userEditWindow().isOpen());
    EXPECT_EQ(currentToast(), "修改成功");
}

TEST_F(AccountWindowsTest, TheCodeEditWindowSavesElevenMembersAndItsPointsAsEdited) {
    codes.show("user/cdkeySlist");
    codes.clickRow(2, "编辑");
    ASSERT_TRUE(ready(singleCodeEditWindow()));
    EXPECT_EQ(waitForRequest("getAppCdkeyInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appId":7,"cdkeyId":23,"type":4})"));
    EXPECT_EQ(comboSelectedId(el("@cdkeySlistForm:state")), 2);  // 锁定
    EXPECT_EQ(textOf("@cdkeySlistForm:tally"), "12.5");
    EXPECT_EQ(textOf("@cdkeySlistForm:lifeSite"), "深圳");

    // The points layer rewrites the points with two decimals.
    click("@cdkeySlistForm:operTally");
    // Worked through: 12.5 plus -0.5 gives 12, written back as 12.00.
    setEditText(el("@layerOperTally:data"), "-0.5");
    click("@layerOperTally:oper");
    EXPECT_EQ(textOf("@cdkeySlistForm:tally"), "12.00");

    service().reply("setAppCdkeyInfos", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    const ojson saved = nextRequest("setAppCdkeyInfos", [] { click("@cdkeySlistForm:oper"); });
    // The edited text 12.00 goes as the number 12, and open's text "1" goes as the number 1.
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
        "cdkeyid":23,"groupid":0,"cdkey":")" +
                                  codes.cell(2, "cdkey") + R"(","state":2,
        "tally":12,"open":1,"expireTime":"2027-01-10 08:00:00","mac":"","data":"",
        "remarks":"渠道A"}})"));
}

// "增减" beside the expiry opens the time layer on that window's expiry, in both edit windows.
TEST_F(AccountWindowsTest, TheButtonBesideTheExpiryMovesItThroughTheTimeLayer) {
    struct Window {
        ListDriver* list;
        const char* route;
        int row;
        FormWindow& (*form)();
        const char* layout;
        const char* moved;  // the record's expiry a day later
    };
    const Window windows[] = {
        {&users, "user/userSlist", 1, userEditWindow, "userSlistForm", "2027-01-02 23:59:59"},
        {&codes, "user/cdkeySlist", 2, singleCodeEditWindow, "cdkeySlistForm",
         "2027-01-11 08:00:00"},
    };
    for (const Window& w : windows) {
        w.list->show(w.route);
        w.list->clickRow(w.row, "编辑");
        ASSERT_TRUE(ready(w.form())) << w.layout;
        const std::string at = std::string("@") + w.layout + ":";
        EXPECT_EQ(textOf(at + "operTime"), "增减");
        click(at + "operTime");
        ASSERT_NE(operTimeLayerRoot(), 0) << w.layout;
        // Confirming one day moves each record's expiry forward by exactly 24 hours, as the moved
        // values above show.
        kit::click(kit::childById(el("@layerOperTime:time"), 2));  // days
        setEditText(el("@layerOperTime:data"), "1");
        click("@layerOperTime:oper");
        // Confirming closes the layer, so its root handle returns to 0.
        EXPECT_EQ(operTimeLayerRoot(), 0) << w.layout;
        EXPECT_EQ(textOf(at + "expireTime"), w.moved) << w.layout;
        w.form().close();
    }
}

// The time and points layers lie inside the window they belong to, at the narrow screens too.
TEST_F(AccountWindowsTest, TheTimeAndPointsLayersLieInsideTheirWindow) {
    struct Window {
        ListDriver* list;
        const char* route;
        FormWindow& (*form)();
        const char* layout;
    };
    const Window windows[] = {
        {&users, "user/userSlist", userEditWindow, "userSlistForm"},
        {&codes, "user/cdkeySlist", singleCodeEditWindow, "cdkeySlistForm"},
    };
    const struct {
        const char* button;
        const char* panel;
    } layers[] = {{"operTime", "@layerOperTime:div"}, {"operTally", "@layerOperTally:div"}};
    // Both screen sizes are tried so the layers are checked at the narrower one too. adjustLayout
    // lays the main window out again before the forms open.
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 800}}) {
        kit::setSize(mainWindow(), width, height);
        kit::adjustLayout(mainWindow());
        for (const Window& w : windows) {
            w.list->show(w.route);
            w.list->clickRow(0, "编辑");
            ASSERT_TRUE(ready(w.form())) << w.layout;
            const kit::Rect box = kit::windowClientRect(el(std::string("@") + w.layout + ":box"));
            for (const auto& layer : layers) {
                click(std::string("@") + w.layout + ":" + layer.button);
                kit::processEvents();
                const kit::Rect panel = kit::windowClientRect(el(layer.panel));
                EXPECT_GE(panel.left, box.left) << width << " " << w.layout << " " << layer.panel;
                EXPECT_LE(panel.right, box.right) << width << " " << w.layout << " " << layer.panel;
                EXPECT_LE(panel.bottom, box.bottom)
                    << width << " " << w.layout << " " << layer.panel;
                // The cancel button's id is the panel's id with "div" replaced by "cancel", for
                // example "@layerOperTime:cancel". Cancelling closes this layer before the next
                // one opens.
                click(std::string(layer.panel)
                          .replace(std::string(layer.panel).find("div"), 3, "cancel"));
            }
            w.form().close();
        }
    }
}

// The exact text each edit window's save carries as "data": member names, order and types
// (a number typed into an edit goes as a number, the rest as text), every edit changed.
TEST_F(AccountWindowsTest, EachEditSaveSendsExactlyTheseBytes) {
    struct Case {
        const char* name;
        ListDriver* list;
        const char* route;
        int row;
        FormWindow& (*window)();
        const char* layout;
        const char* api;
        std::vector<std::pair<const char*, const char*>> typed;  // element, text
        std::int64_t state;
        std::string expected;
    };
    // The account's expiry is not typed and keeps the record's value. Quotes in remarks must
    // appear escaped. The code's cdkey is list row 2's own code, 31 'A' followed by '2'.
    const Case cases[] = {
        {"account",
         &users,
         "user/userSlist",
         1,
         userEditWindow,
         "userSlistForm",
         "setAppUserInfos",
         {{"tally", "7.25"},
          {"open", "3"},
          {"email", "b@example.com"},
          {"phone", "13900139000"},
          {"qq", "2000456"},
          {"pwd", "secret1"},
          {"pwds", "Secret2"},
          {"mac", "m2"},
          {"data", "d2"},
          {"remarks", "渠道\"B\""}},
         0,
         R"({"appid":7,"userid":12,"groupid":5,"userName":"user12","state":0,"tally":7.25,)"
         R"("open":3,"email":"b@example.com","phone":"13900139000","qq":"2000456",)"
         R"("expireTime":"2027-01-01 23:59:59","pwd":"secret1","pwds":"Secret2","mac":"m2",)"
         R"("data":"d2","remarks":"渠道\"B\""})"},
        {"code",
         &codes,
         "user/cdkeySlist",
         2,
         singleCodeEditWindow,
         "cdkeySlistForm",
         "setAppCdkeyInfos",
         {{"tally", "7.25"},
          {"open", "3"},
          {"mac", "m2"},
          {"data", "d2"},
          {"remarks", "渠道\"B\""}},
         1,
         R"({"appid":7,"cdkeyid":23,"groupid":0,"cdkey":")" + std::string(31, 'A') +
             R"(2","state":1,"tally":7.25,"open":3,"expireTime":"2027-01-10 08:00:00",)"
             R"("mac":"m2","data":"d2","remarks":"渠道\"B\""})"},
    };
    for (const Case& c : cases) {
        c.list->show(c.route);
        c.list->clickRow(c.row, "编辑");
        ASSERT_TRUE(ready(c.window())) << c.name;
        const std::string form = std::string("@") + c.layout + ":";
        for (const auto& [element, text] : c.typed) {
            type(form + element, text);
        }
        comboSelectById(el(form + "state"), c.state);
        const standin::RecordedRequest saved = saveEdit(*c.list, form, c.api);
        // dataText is the raw request text, so member order, number versus text types and quote
        // escaping all affect the comparison.
        EXPECT_EQ(saved.dataText, R"({"user":"demo","token":"tok-1","data":)" + c.expected + "}")
            << c.name;
    }
}

// The service writes null for a member it never had. Each is an empty field, shown so and saved
// back untouched as an empty text, never as the text "null".
TEST_F(AccountWindowsTest, NullTextsOfTheRecordAreEmptyFieldsAndSavedBackEmpty) {
    struct Case {
        const char* name;
        ListDriver* list;
        const char* route;
        int row;
        FormWindow& (*window)();
        const char* layout;
        const char* infoApi;
        json record;
        std::vector<const char*> nulls;  // edited members, then shown-only ones
        const char* api;
        std::string expected;
    };
    const Case cases[] = {
        {"account",
         &users,
         "user/userSlist",
         1,
         userEditWindow,
         "userSlistForm",
         "getAppUserInfo",
         userInfo(),
         {"email", "phone", "qq", "mac", "data", "remarks", "createdSite", "loginIp"},
         "setAppUserInfos",
         R"({"appid":7,"userid":12,"groupid":5,"userName":"user12","state":1,"tally":12.5,)"
         R"("open":2,"email":"","phone":"","qq":"","expireTime":"2027-01-01 23:59:59",)"
         R"("pwd":"","pwds":"","mac":"","data":"","remarks":""})"},
        {"code",
         &codes,
         "user/cdkeySlist",
         2,
         singleCodeEditWindow,
         "cdkeySlistForm",
         "getAppCdkeyInfo",
         codeInfo(),
         {"mac", "data", "remarks", "lifeSite", "loginIp"},
         "setAppCdkeyInfos",
         R"({"appid":7,"cdkeyid":23,"groupid":0,"cdkey":")" + std::string(31, 'A') +
             R"(2","state":2,"tally":12.5,"open":1,"expireTime":"2027-01-10 08:00:00",)"
             R"("mac":"","data":"","remarks":""})"},
    };
    for (const Case& c : cases) {
        json record = c.record;
        for (const char* member : c.nulls) {
            // Each listed member of the record's data is set to JSON null before the reply is
            // installed.
            record["data"][member] = nullptr;
        }
        service().reply(c.infoApi, jsonReply(record));
        c.list->show(c.route);
        c.list->clickRow(c.row, "编辑");
        ASSERT_TRUE(ready(c.window())) << c.name;
        const std::string form = std::string("@") + c.layout + ":";
        for (const char* member : c.nulls) {
            // Every null shows as an empty edit, the shown-only members included.
            EXPECT_EQ(textOf(form + member), "") << c.name << " " << member;
        }
        const standin::RecordedRequest saved = saveEdit(*c.list, form, c.api);
        EXPECT_EQ(saved.dataText, R"({"user":"demo","token":"tok-1","data":)" + c.expected + "}")
            << c.name;
    }
}

// A record's group that is no plain integer would move the record into another group once
// saved ("12abc" into group 12, 1.5 into group 1): the window refuses it and closes, nothing is
// asked or saved. A group null, absent or "" is the plain group 0, as it always was.
TEST_F(AccountWindowsTest, ARecordsGroupThatIsNoIdIsRefusedNeverSavedAsAnotherGroup) {
    struct Window {
        const char* name;
        ListDriver* list;
        const char* route;
        int row;
        FormWindow& (*window)();
        const char* infoApi;
        json record;
        const char* saveApi;
    };
    const Window windows[] = {
        {"account", &users, "user/userSlist", 1, userEditWindow, "getAppUserInfo", userInfo(),
         "setAppUserInfos"},
        {"code", &codes, "user/cdkeySlist", 2, singleCodeEditWindow, "getAppCdkeyInfo", codeInfo(),
         "setAppCdkeyInfos"},
    };
    for (const Window& w : windows) {
        w.list->show(w.route);
        // None of these is a plain integer id: text with trailing letters, a fraction, a double
        // too large for any integer, and an array.
        for (const json& group : {json("12abc"), json(1.5), json(1e308), json::array({5})}) {
            json record = w.record;
            record["data"]["groupId"] = group;
            service().reply(w.infoApi, jsonReply(record));
            const std::size_t groupLists = countOf("getAppUserGroupInfo");
            w.list->clickRow(w.row, "编辑");
            // The window refuses the record and closes itself. The unchanged count below shows the
            // group list was never requested.
            ASSERT_TRUE(waitFor([&] { return !w.window().isOpen(); })) << w.name << group;
            EXPECT_EQ(currentToast(), kUnreadableRowText) << w.name << group;
            EXPECT_EQ(countOf("getAppUserGroupInfo"), groupLists) << w.name << group;
            // Dismissed so the next value's toast is read fresh.
            dismissToast();
        }
        // null and the empty text are both taken as group 0, and the window opens normally.
        for (const json& group : {json(nullptr), json("")}) {
            json record = w.record;
            record["data"]["groupId"] = group;
            service().reply(w.infoApi, jsonReply(record));
            w.list->clickRow(w.row, "编辑");
            ASSERT_TRUE(ready(w.window())) << w.name << group;
            EXPECT_EQ(comboSelectedId(w.window().view().element("group")), 0) << w.name << group;
            w.window().close();
        }
        // No opening in this test, refused or accepted, sent a save.
        EXPECT_EQ(countOf(w.saveApi), 0u) << w.name;
    }
}

TEST_F(AccountWindowsTest, NoSaveUntilTheRecordAndItsGroupsHaveCome) {
    users.show("user/userSlist");

    // A refused record: the save stays off for this opening.
    service().reply("getAppUserInfo", jsonReply({{"status", 500}, {"msg", "用户不存在"}}));
    users.clickRow(0, "编辑");
    ASSERT_TRUE(waitIdle());
    // Waits until no service worker is still running, so the toast and the button state below are
    // final.
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(currentToast(), "用户不存在");
    EXPECT_FALSE(kit::isEnabled(el("@userSlistForm:oper")));
    EXPECT_FALSE(userEditWindow().save());

    // A record request that could not go (another request held the loading layer).
    service().reply("getAppUserInfo", jsonReply(userInfo()));
    ASSERT_FALSE(showLoading());
    openUserEditWindow(R"({"userId":11,"appId":7,"name":"user11"})");
    closeLoading();
    // The window never becomes ready, and save() refuses.
    EXPECT_FALSE(userEditWindow().isReady());
    EXPECT_FALSE(userEditWindow().save());

    // Record first, then its groups: the save waits for both.
    hold("getAppUserInfo");
    hold("getAppUserGroupInfo");
    users.clickRow(1, "编辑");
    ASSERT_TRUE(waitHeld("getAppUserInfo"));
    EXPECT_FALSE(kit::isEnabled(el("@userSlistForm:oper")));
    release("getAppUserInfo");
    ASSERT_TRUE(waitHeld("getAppUserGroupInfo"));
    EXPECT_EQ(textOf("@userSlistForm:email"), "a@example.com");
    EXPECT_FALSE(userEditWindow().isReady());
    release("getAppUserGroupInfo");
    ASSERT_TRUE(ready(userEditWindow()));
    EXPECT_TRUE(kit::isEnabled(el("@userSlistForm:oper")));
    // Nothing was saved at any stage.
    EXPECT_TRUE(requestsOf("setAppUserInfos").empty());
}

// A group the software's list lacks has been deleted: "普通" is shown and saved as 0. While the
// list cannot be had the record's own group stays, never "普通" in its place.
TEST_F(AccountWindowsTest, TheRecordsGroupIsPlainWhenItsListLacksItAndStaysWhenTheListFails) {
    struct Case {
        const char* name;
        standin::Reply groups;
        std::int64_t shown;
        const char* caption;
    };
    // In the first case software 7's list lacks group 5, so the combo shows "普通" with id 0 and the
    // request holds groupid 0. In the second the list is refused, and the record's own group 5 is
    // kept and captioned "VIP".
    const Case cases[] = {
        {"list without the group",
         jsonReply({{"status", 200},
                    {"appid", 7},
                    {"data", json::array({{{"id", 71}, {"name", "组7"}}})}}),
         0, "普通"},
        {"list refused", jsonReply({{"status", 500}, {"msg", "查询失败"}}), 5, "VIP"},
    };
    users.show("user/userSlist");
    for (const Case& c : cases) {
        // Cleared so each case asks the service for the group list instead of reusing the previous
        // case's list.
        cacheClear();
        service().reply("getAppUserGroupInfo", c.groups);
        users.clickRow(1, "编辑");
        ASSERT_TRUE(ready(userEditWindow())) << c.name;
        const kit::Handle group = el("@userSlistForm:group");
        EXPECT_EQ(comboSelectedId(group), c.shown) << c.name;
        EXPECT_EQ(kit::comboItemText(group, kit::comboSelected(group)), c.caption) << c.name;
        EXPECT_EQ(userEditWindow().request().getInt64("data.groupid"), c.shown) << c.name;
        // Neither case shows a toast, not even the refused list.
        EXPECT_EQ(currentToast(), "") << c.name;
    }
}

TEST_F(AccountWindowsTest, GroupListsAreSharedForAnHourUntilAGroupChanges) {
    users.show("user/userSlist");
    users.clickRow(0, "编辑");
    ASSERT_TRUE(ready(userEditWindow()));
    users.clickRow(2, "编辑");
    ASSERT_TRUE(ready(userEditWindow()));
    userEditWindow().close();
    codes.show("user/cdkeySlist");
    codes.clickRow(0, "编辑");
    ASSERT_TRUE(ready(singleCodeEditWindow()));
    // Three edit openings across both lists asked for the group list only once; the later openings
    // reused the cached list.
    EXPECT_EQ(countOf("getAppUserGroupInfo"), 1u);
    EXPECT_EQ(comboItemCount(el("@cdkeySlistForm:group")), 3);  // 普通, 组7, VIP

    // Once the cached group entry expires, the next opening asks again, as the count of 2 shows.
    cacheExpire("group");
    codes.clickRow(1, "编辑");
    ASSERT_TRUE(ready(singleCodeEditWindow()));
    EXPECT_EQ(countOf("getAppUserGroupInfo"), 2u);
}

// A list kept by an edit window is not what the service holds now: the add window and the
// filter windows ask for the user groups of every software chosen.
TEST_F(AccountWindowsTest, OnlyTheEditWindowsTakeAUserGroupListFromTheCache) {
    struct Case {
        const char* window;  // the layout's name
        std::function<void()> open;
    };
    const Case cases[] = {
        {"cdkeySlistAdd",
         [this] {
             codes.show("user/cdkeySlist");
             codes.clickToolbar("add");
         }},
        {"userSlistScreen",
         [this] {
             users.show("user/userSlist");
             users.clickToolbar("screen");
         }},
        {"cdkeySlistScreen",
         [this] {
             codes.show("user/cdkeySlist");
             codes.clickToolbar("screen");
         }},
    };
    for (const Case& c : cases) {
        const std::string at = std::string("@") + c.window + ":";
        // A cached list for software 2 holding only group 99. These windows must ignore it and ask
        // the service.
        cachePut("groupid:2", R"({"status":200,"appid":2,"data":[{"id":99,"name":"旧组"}]})", 3600);
        c.open();
        ASSERT_TRUE(waitIdle()) << c.window;
        const kit::Handle software = el(at + "software");
        // Waits until the software list has more than two items, so that index 2 can be chosen.
        ASSERT_TRUE(waitFor([software] { return comboItemCount(software) > 2; })) << c.window;
        kit::sendInput(software, kit::Event::ComboSelected, 2);  // software 2
        ASSERT_EQ(comboSelectedId(software), 2) << c.window;
        const kit::Handle group = el(at + "group");
        // Software 2's groups as the service answers them: 21 "组2".
        ASSERT_TRUE(waitFor([group] { return comboIdAt(group, comboItemCount(group) - 1) == 21; }))
            << c.window;
        for (int i = 0; i < comboItemCount(group); ++i) {
            EXPECT_NE(comboIdAt(group, i), 99) << c.window;
        }
        const auto asked = requestsOf("getAppUserGroupInfo");
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const standin::RecordedRequest& r) {
            return r.data["appid"] == 2;
        })) << c.window;
        // Requests are cleared so the next case's any_of sees only its own window's requests.
        // "out" then leaves the window.
        service().clearRequests();
        click(at + "out");
    }
}

TEST_F(AccountWindowsTest, TheAddAccountWindowSendsItsMembersInOrder) {
    users.show("user/userSlist");
    users.clickToolbar("add");
    ASSERT_TRUE(ready(userAddWindow()));
    EXPECT_TRUE(kit::isReadOnly(el("@userSlistAdd:expireTime")));
    EXPECT_TRUE(kit::isPassword(el("@userSlistAdd:pwd")));
    // With no software chosen, the first check refuses.
    click("@userSlistAdd:oper");
    EXPECT_EQ(currentToast(), "请选择软件.");

    comboSelectById(el("@userSlistAdd:software"), 2);
    type("@userSlistAdd:user", "alice01");
    type("@userSlistAdd:pwd", "secret1");
    type("@userSlistAdd:pwds", "secret1");
    type("@userSlistAdd:expireTime", "2027-01-01 00:00:00");
    click("@userSlistAdd:oper");
    // Passwords equal to each other are refused. The comparison is case-sensitive, since "Secret1"
    // below passes.
    EXPECT_EQ(currentToast(), "用户密码不能与安全密码一致.");
    EXPECT_TRUE(requestsOf("addAppUserList").empty());

    type("@userSlistAdd:pwds", "Secret1");
    type("@userSlistAdd:tally", "12.5");
    service().reply("addAppUserList", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const ojson sent = nextRequest("addAppUserList", [] { click("@userSlistAdd:oper"); });
    // tally typed as 12.5 goes as a number, state and open go as 0, and the edits left empty go as
    // empty text.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":2,"state":0,
        "tally":12.5,"open":0,"userName":"alice01","pwd":"secret1","pwds":"Secret1","email":"",
        "phone":"","qq":"","expireTime":"2027-01-01 00:00:00","remarks":""}})"));
    EXPECT_EQ(waitForRequest("getAppUserList", 2)["curr"], 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(userAddWindow().isOpen());
}

TEST_F(AccountWindowsTest, ANewCodesListsFollowTheLatestSoftwareChoice) {
    codes.show("user/cdkeySlist");
    codes.clickToolbar("add");
    ASSERT_TRUE(ready(singleCodeAddWindow()));
    const kit::Handle software = el("@cdkeySlistAdd:software");
    // Before any software is chosen, the card list holds a single item and the group list starts
    // with "普通".
    EXPECT_EQ(comboItemCount(el("@cdkeySlistAdd:cards")), 1);
    EXPECT_EQ(kit::comboItemText(el("@cdkeySlistAdd:group"), 0), "普通");

    // The lists of the first choice answer after those of the second: they are dropped.
    hold("getAppCardsGroup");
    hold("getAppUserGroupInfo");
    kit::sendInput(software, kit::Event::ComboSelected, 1);  // software 1
    // Both requests for software 1 are held before software 2 is chosen, so two replies per api
    // are pending when they are released.
    ASSERT_TRUE(waitFor([this] {
        return service().heldReplies("getAppCardsGroup") == 1 &&
               service().heldReplies("getAppUserGroupInfo") == 1;
    }));
    kit::sendInput(software, kit::Event::ComboSelected, 2);  // software 2
    ASSERT_TRUE(waitFor([this] {
        return service().heldReplies("getAppCardsGroup") == 2 &&
               service().heldReplies("getAppUserGroupInfo") == 2;
    }));
    EXPECT_EQ(waitForRequest("getAppCardsGroup", 2),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":2})"));
    release("getAppCardsGroup");
    release("getAppUserGroupInfo");
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    // A short settle after the workers finish gives any late apply of software 1's replies time to
    // land before the lists are read.
    settle(std::chrono::milliseconds(50));
    const kit::Handle cards = el("@cdkeySlistAdd:cards");
    // Only software 2's lists remain, with card 22 and group 21. Software 1's card 12 and group 11
    // were dropped.
    ASSERT_EQ(comboItemCount(cards), 2);
    EXPECT_EQ(comboIdAt(cards, 1), 22);
    EXPECT_EQ(comboIdAt(el("@cdkeySlistAdd:group"), 1), 21);
    EXPECT_EQ(comboSelectedId(cards), 0);  // a card type is chosen after every change
}

// The checks of a new code run in their order, and a number's reading is its own check in its
// place: a count that is no number never speaks before the software, card type, code or expiry.
TEST_F(AccountWindowsTest, ANewCodesChecksRunInOrderWithEachNumberInItsPlace) {
    codes.show("user/cdkeySlist");
    codes.clickToolbar("add");
    ASSERT_TRUE(ready(singleCodeAddWindow()));
    // The points, the count and a 31-character code are all made invalid first, so each later
    // check fails until its value is corrected.
    type("@cdkeySlistAdd:tally", "abc");
    type("@cdkeySlistAdd:open", "5abc");
    type("@cdkeySlistAdd:cdkey", std::string(31, 'A'));
    struct Step {
        std::function<void()> change;  // what the user does before the save
        const char* message;
    };
    // Each step's message is what the press shows after that step's change. After the remarks step
    // the count message stays: the count, checked before remarks, is still "5abc". Correcting open
    // then reveals the remarks message.
    const Step steps[] = {
        {[] {}, "请选择软件."},
        {[] {
             kit::sendInput(el("@cdkeySlistAdd:software"), kit::Event::ComboSelected, 2);
             ASSERT_TRUE(waitFor([] { return comboItemCount(el("@cdkeySlistAdd:cards")) == 2; }));
         },
         "请选择卡类."},
        {[] { comboSelectById(el("@cdkeySlistAdd:cards"), 22); },
         "请输入长度在32-36之间的单码卡号."},
        {[] { type("@cdkeySlistAdd:cdkey", std::string(32, 'A')); }, "请输入用户过期时间."},
        {[] { type("@cdkeySlistAdd:expireTime", "2027-01-01 00:00:00"); },
         "请输入1-8位的用户点数."},
        {[] { type("@cdkeySlistAdd:tally", "8"); }, "请输入1-4位的多开数量."},
        {[] { type("@cdkeySlistAdd:remarks", std::string(401, 'r')); }, "请输入1-4位的多开数量."},
        {[] { type("@cdkeySlistAdd:open", "5"); }, "请输入长度小于400的用户备注."},
    };
    for (const Step& step : steps) {
        step.change();
        click("@cdkeySlistAdd:oper");
        EXPECT_EQ(currentToast(), step.message);
    }
    EXPECT_TRUE(requestsOf("addAppCdkeyList").empty());
}

TEST_F(AccountWindowsTest, ANewCodeStartsFreshIsNormalAndTakesWholePointsOnly) {
    // The expected form is 32 characters: 12 upper-case hex digits, 4 lower-case, then 16
    // upper-case.
    static const std::regex kCode("[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}");
    codes.show("user/cdkeySlist");
    codes.clickToolbar("add");
    ASSERT_TRUE(ready(singleCodeAddWindow()));
    const std::string first = textOf("@cdkeySlistAdd:cdkey");
    EXPECT_TRUE(std::regex_match(first, kCode)) << first;
    // cdkeys copies the shown code to the clipboard and shows a toast with an icon.
    click("@cdkeySlistAdd:cdkeys");
    EXPECT_EQ(platform::clipboardText(), first);
    EXPECT_EQ(currentToast(), kSingleCodeCopiedText);
    EXPECT_TRUE(shownToast().withIcon);
    // Reopening the window generates a different code.
    codes.clickToolbar("add");
    ASSERT_TRUE(ready(singleCodeAddWindow()));
    EXPECT_NE(textOf("@cdkeySlistAdd:cdkey"), first);

    kit::sendInput(el("@cdkeySlistAdd:software"), kit::Event::ComboSelected, 2);
    ASSERT_TRUE(waitFor([] { return comboItemCount(el("@cdkeySlistAdd:cards")) == 2; }));
    comboSelectById(el("@cdkeySlistAdd:cards"), 22);
    type("@cdkeySlistAdd:expireTime", "2027-01-01 00:00:00");
    // Points are whole: a typed fraction is cut (12.75 goes as 12); a text that is no number
    // is refused.
    type("@cdkeySlistAdd:tally", "12abc");
    type("@cdkeySlistAdd:open", "10000");
    click("@cdkeySlistAdd:oper");
    // "12abc" is not a number, so the points check refuses it.
    EXPECT_EQ(currentToast(), "请输入1-8位的用户点数.");
    type("@cdkeySlistAdd:tally", "12.75");
    click("@cdkeySlistAdd:oper");
    // "12.75" passes the points check, and the next refusal is for open: 10000 has five
    // characters.
    EXPECT_EQ(currentToast(), "请输入1-4位的多开数量.");
    type("@cdkeySlistAdd:open", "3abc");
    click("@cdkeySlistAdd:oper");
    EXPECT_EQ(currentToast(), "请输入1-4位的多开数量.");
    type("@cdkeySlistAdd:open", "51");  // four characters at most, not the edit windows' 50
    EXPECT_TRUE(requestsOf("addAppCdkeyList").empty());

    service().reply("addAppCdkeyList", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const std::string code = textOf("@cdkeySlistAdd:cdkey");
    const ojson sent = nextRequest("addAppCdkeyList", [] { click("@cdkeySlistAdd:oper"); });
    // The typed 12.75 went as 12 and open 51 as a number. A new code is sent with state 1 and
    // groupid 0.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":2,
        "groupid":0,"cardsid":22,"state":1,"tally":12,"open":51,"cdkey":")" +
                                 code + R"(","expireTime":"2027-01-01 00:00:00","remarks":""}})"));
    // The successful add reloads the code list at page 1.
    EXPECT_EQ(waitForRequest("getAppCdkeyList", 2)["curr"], 1);
}

}  // namespace
}  // namespace kd::testing
