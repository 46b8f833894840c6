// The end-user messages page (the viewer, the delete by id) and the blacklist page (the add and
// edit windows with their type combo, byte bounds and the entry's stored software).

#include "tests/pages/software/project_pages_fixture.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

class MessagePageTest : public ProjectPagesTest {
protected:
    ListDriver messages{*this, messageListPage()};
};

TEST_F(MessagePageTest, TheViewerShowsTheWholeMessageAndTheDeleteSendsIdsOnly) {
    // show returns the first list request: appid 0 while no software is chosen, page 1 of 10 rows.
    EXPECT_EQ(messages.show("soft/Message"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":0,"curr":1,"limit":10})"));
    ASSERT_EQ(messages.rowCount(), 3);

    // Viewing a row asks the service for nothing; the viewer takes its text from the list already
    // loaded.
    expectNothingSent("getAppMessageList", [&] { messages.clickRow(0, "查看"); });
    ASSERT_TRUE(messageViewer().isLive());
    const kit::Handle data = kit::byName("@softAppMessageForm:data");
    // The viewer shows the row's whole data field, and it cannot be edited.
    EXPECT_EQ(getEditText(data), fixture("getAppMessageList")["data"][0]["data"]);
    EXPECT_TRUE(kit::isReadOnly(data));

    // Another message replaces the open viewer.
    messages.clickRow(2, "查看");
    EXPECT_EQ(getEditText(kit::byName("@softAppMessageForm:data")),
              "卡密充值后到期时间没有变化,请帮忙看看。");
    click("@softAppMessageForm:cancel");
    EXPECT_FALSE(messageViewer().isLive());

    // The software combo fills from its own request, so this waits until id 2 is listed; the
    // reload after the delete then carries appid 2.
    chooseWhenListed(el("@softAppMessage:software"), 2);
    messages.tick(1);
    messages.tick(2);
    // sent captures the list reload that follows the confirmed delete; the delete itself carries
    // only the ids of ticked rows 1 and 2 (42, 43).
    const ojson reload = messages.sent([&] { messages.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(reload["appid"], 2);
    EXPECT_EQ(waitForRequest("delAppMessageList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":42},{"id":43}]})"));
    // The toast repeats the delete reply's msg.
    EXPECT_EQ(currentToast(), fixture("delAppMessageList")["msg"]);
}

class BlacklistPageTest : public ProjectPagesTest {
protected:
    ListDriver entries{*this, blacklistPage()};
};

TEST_F(BlacklistPageTest, TheAddWindowChecksItsBytesAndSendsTheChosenType) {
    entries.show("soft/Black");
    entries.clickToolbar("add");
    FormWindow& form = blacklistAddWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(textOf("@softAppBlacklistForm:title"), "添加黑名单数据");
    EXPECT_EQ(captions(in(form, "type")), (std::vector<std::string>{"机器码", "ip地址"}));
    // The type combo opens on id 1, its first caption.
    EXPECT_EQ(comboSelectedId(in(form, "type")), 1);

    // Twenty-five three-byte UTF-8 characters, so the bound is counted in bytes: 50 passes, 51 is
    // refused.
    const std::string twentyFive =
        "一二三四五六七八九十一二三四五六七八九十一二三四五";  // 50 bytes
    struct Case {
        std::int64_t software;
        std::string data;
        std::string remarks;
        const char* toast;
    };
    // Cases follow the check order: each keeps the earlier fields valid and breaks the next one;
    // software 0 is the unchosen first item, and an empty data field is refused like an overlong
    // one.
    const Case cases[] = {
        {0, "x", "", "请选择软件."},
        {1, "", "", "请输入小于50位的黑名单数据."},
        {1, twentyFive + "x", "", "请输入小于50位的黑名单数据."},
        {1, twentyFive, std::string(257, 'r'), "请输入长度小于256的备注."},
    };
    for (const Case& c : cases) {
        comboSelectById(in(form, "software"), c.software);
        setEditText(in(form, "data"), c.data);
        setEditText(in(form, "remarks"), c.remarks);
        // Each refused save sends no add request; the streamed sizes name the failing case.
        expectNothingSent("addAppBlackList", [] { click("@softAppBlacklistForm:oper"); });
        EXPECT_EQ(currentToast(), c.toast) << c.data.size() << "/" << c.remarks.size();
    }

    // 256 bytes is the largest remark that passes, one less than the refused case.
    setEditText(in(form, "remarks"), std::string(256, 'r'));
    // pick goes through the combo's selection event as a user would, so the type sent is 2.
    pick(in(form, "type"), 2);
    // A saved add reloads the list from page 1 and then closes the window.
    const ojson reload =
        nextRequest("getAppBlackList", [] { click("@softAppBlacklistForm:oper"); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("addAppBlackList"), (ojson{{"user", "demo"},
                                                        {"token", "tok-1"},
                                                        {"data",
                                                         {{"appid", 1},
                                                          {"type", 2},
                                                          {"data", twentyFive},
                                                          {"remarks", std::string(256, 'r')}}}}));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(form.isOpen());
}

TEST_F(BlacklistPageTest, TheEditWindowSendsTheStoredSoftwareAndReadsTheTypeByCaption) {
    json rows = fixture("getAppBlackList");
    rows["data"][2]["type"] = "IP";  // neither caption: "ip地址"
    service().reply("getAppBlackList", jsonReply(rows));
    entries.show("soft/Black");

    struct Case {
        int row;
        std::int64_t type;
    };
    // Rows 0 and 1 open on the ids of their captions; row 2, whose caption was altered, still
    // opens on id 2.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
        entries.clickRow(c.row, "编辑");
        FormWindow& form = blacklistEditWindow();
        ASSERT_TRUE(waitReady(form));
        EXPECT_EQ(comboSelectedId(in(form, "type")), c.type) << c.row;
        // "out" closes without saving, so each row opens a fresh window.
        click("@softAppBlacklistForm:out");
    }

    entries.clickRow(1, "编辑");
    FormWindow& form = blacklistEditWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(textOf("@softAppBlacklistForm:title"), "编辑黑名单数据");
    // In the edit window the software cannot be changed, and the row's stored appid 1 is what the
    // save sends.
    EXPECT_FALSE(kit::isEnabled(in(form, "software")));
    EXPECT_EQ(comboSelectedId(in(form, "software")), 1);
    EXPECT_EQ(getEditText(in(form, "data")), "203.0.113.45");
    // A refused save shows the service's msg and leaves the window open.
    service().reply("setAppBlackList", jsonReply({{"status", 500}, {"msg", "数据重复"}}));
    EXPECT_EQ(sentBy("setAppBlackList", [] { click("@softAppBlacklistForm:oper"); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"blackid":52,"appid":1,
                  "type":2,"data":"203.0.113.45","remarks":"异常请求"}})"));
    EXPECT_EQ(currentToast(), "数据重复");
    EXPECT_TRUE(form.isOpen());

    // An entry whose software is no longer listed: the save asks for one.
    click("@softAppBlacklistForm:out");
    // With the cache expired the next opening fetches a list holding only software 2, so row 0's
    // software 1 is not listed, the combo stays on 0 and the save asks for a software.
    cacheExpire("appGroup");
    service().reply("getAppGroup",
                    jsonReply({{"status", 200}, {"data", {{{"id", 2}, {"name", "演示工具"}}}}}));
    entries.clickRow(0, "编辑");
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(comboSelectedId(in(form, "software")), 0);
    expectNothingSent("setAppBlackList", [] { click("@softAppBlacklistForm:oper"); });
    EXPECT_EQ(currentToast(), "请选择软件.");
}

TEST_F(BlacklistPageTest, DeletesAskTwiceAndSendIdSoftwareAndDataOfEachEntry) {
    entries.show("soft/Black");
    // The toolbar delete with nothing ticked asks nothing and sends nothing.
    expectNothingSent("delAppBlackList", [&] { entries.clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    // Declining either question in any of these answer sequences sends no delete.
    for (const std::vector<ConfirmAnswer>& declined : deleteDeclined()) {
        expectNothingSent("delAppBlackList", [&] { entries.clickRow(1, "删除", declined); });
    }

    // One row's delete sends its id, software and data after both questions are confirmed.
    const ojson reload = entries.sent([&] { entries.clickRow(1, "删除", deleteConfirmed()); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("delAppBlackList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[
                  {"id":52,"appId":1,"data":"203.0.113.45"}]})"));
    EXPECT_EQ(currentToast(), "删除成功");

    // The ticked entries in row order, each with its own software.
    entries.tick(2);
    // Ticked as rows 2 then 0, yet the second delete request lists row 0 (id 51) before row 2 (id
    // 53).
    entries.tick(0);
    entries.sent([&] { entries.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delAppBlackList", 2)["data"],
              ojson::parse(R"([{"id":51,"appId":1,"data":"7F3A-91C2-44D0-BB17"},
                  {"id":53,"appId":2,"data":"198.51.100.7"}])"));
}

// An edit window opened again while its software list is on its way: the late list of the
// first opening selects nothing in the second.
TEST_F(BlacklistPageTest, ALateSoftwareListOfAnEarlierOpeningSelectsNothing) {
    entries.show("soft/Black");
    cacheExpire("appGroup");
    // The expired cache makes each opening fetch the software list; holding it keeps the first
    // opening's reply from arriving before the window is reopened.
    hold("getAppGroup");
    entries.clickRow(0, "编辑");  // software 1
    ASSERT_TRUE(waitHeld("getAppGroup"));
    click("@softAppBlacklistForm:out");
    entries.clickRow(2, "编辑");  // software 2
    // Both openings' requests must be held before either is released.
    ASSERT_TRUE(waitFor([&] { return service().heldReplies("getAppGroup") == 2; }));
    release("getAppGroup");
    FormWindow& form = blacklistEditWindow();
    ASSERT_TRUE(waitReady(form));
    // Gives a late reply time to land before the window's values are read.
    settle(std::chrono::milliseconds(50));
    // Row 2's software and data remain, not row 0's from the first opening.
    EXPECT_EQ(comboSelectedId(in(form, "software")), 2);
    EXPECT_EQ(getEditText(in(form, "data")), "198.51.100.7");
}

}  // namespace
}  // namespace kd::testing
