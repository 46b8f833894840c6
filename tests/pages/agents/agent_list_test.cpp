// The agent list: its request, the eight-item "更多" menu and the context each item hands on,
// the delete with its two questions, and the refusal of an agent whose id reads as 0.
#include <string>

#include "tests/pages/agents/agent_fixture.h"
#include "ui/date_layer.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

TEST_F(AgentPagesTest, ListAsksForTwentyRowsAndSearchesByName) {
    const ojson first = agents().show("agentList");
    // ordered_json keeps the keys in the order they were sent, so this dump checks their order as
    // well as their values; the first show asks for page 1 of 20 rows with an empty name.
    EXPECT_EQ(first.dump(), R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":20})");
    EXPECT_EQ(agents().rowCount(), 4);
    // Row indexes start at 0, so row 1 is the second row; it is the row the later tests open menus
    // on, the one whose context carries agentId 1031.
    EXPECT_EQ(agents().cell(1, "userName"), "shenzhen_wu");

    type("@agentSlist:name", "华东");
    // A search always restarts from page 1, whatever page was shown, and carries the typed name.
    const ojson search = agents().sent([] { click("@agentSlist:search"); });
    EXPECT_EQ(search["name"], "华东");
    EXPECT_EQ(search["curr"], 1);

    // The batch delete has no request: its click is taken and ignored.
    expectNothingSent("delAppAgentList", [] { click("@agentSlist:delSet"); });
}

TEST_F(AgentPagesTest, MoreMenuOffersEightItemsInOrder) {
    agents();
    agents().clickRow(1, "更多");
    const kit::Handle panel = kit::byName("@layerMore:div");
    std::string shown;
    // Only shown children are collected, so an item that exists in the panel but is hidden does
    // not count toward the eight.
    for (int i = 0; i < kit::childCount(panel); ++i) {
        const kit::Handle item = kit::childAt(panel, i);
        if (kit::isShown(item)) {
            // The "|" goes only between items: the first item is appended with no separator in
            // front of it.
            shown += (shown.empty() ? "" : "|") + kit::text(item);
        }
    }
    EXPECT_EQ(shown, kAgentMenuItems);
    // The row context is one JSON object, and its "power" field is itself a JSON object written as
    // an escaped string rather than as a nested object.
    EXPECT_EQ(ojson::parse(moreMenuRowJson()).dump(),
              R"({"agentId":1031,"userName":"shenzhen_wu","name":"深圳小吴","balance":"86.50",)"
              R"("power":"{\"agent\":0,\"msg\":1,\"userData\":0,\"mac\":1,\"pwd\":1,\"pwds\":0,)"
              R"(\"online\":0,\"renew\":1,\"userDel\":0,\"outCard\":0}"})");
    closeMoreMenu();
}

// Each item opens its window for the row whose "更多" opened the menu, after the menu closed.
TEST_F(AgentPagesTest, EachMenuItemOpensItsWindowWithTheRowsAgent) {
    // The statistics window fills its range from this clock when it opens, so a fixed time makes
    // the expected texts below whole-day bounds of the fixed day.
    setDateLayerClock([] { return DateTime{2026, 3, 5, 10, 0, 0}; });
    struct Case {
        const char* item;
        const char* api;  // the request the window sends at once ("" : none)
        // Receives the request that was sent, or a default (null) ojson when api is empty.
        std::function<void(const ojson& request)> check;
    };
    const Case cases[] = {
        {"充值余额", "",
         [](const ojson&) {
             EXPECT_EQ(textOf("@agentSlistPrice:name"), "深圳小吴");
             EXPECT_EQ(textOf("@agentSlistPrice:balance"), "86.50");
         }},
        {"软件配置", "getAppAgentEmpower",
         [](const ojson& r) {
             EXPECT_EQ(r.dump(),
                       R"({"user":"demo","token":"tok-1","agentid":1031,"curr":1,"limit":10})");
             EXPECT_EQ(textOf("@agentSoftApp:title"), "软件授权列表 - 深圳小吴");
         }},
        {"权限配置", "",
         [](const ojson&) {
             EXPECT_FALSE(kit::isChecked(el("@agentSlistPower:agent")));
             EXPECT_TRUE(kit::isChecked(el("@agentSlistPower:msg")));
             EXPECT_TRUE(kit::isChecked(el("@agentSlistPower:renew")));
         }},
        {"密码修改", "", [](const ojson&) { EXPECT_TRUE(isOpen("@userSlistPwd:pwd")); }},
        {"数据统计", "",
         [](const ojson&) {
             EXPECT_EQ(textOf("@agentCensus:title"), "代理卡密统计 - 深圳小吴");
             EXPECT_EQ(textOf("@agentCensus:time"), "2026-03-05 00:00:00");
             EXPECT_EQ(textOf("@agentCensus:times"), "2026-03-05 23:59:59");
         }},
        {"购卡记录", "getAppAgentRecordList",
         [](const ojson& r) {
             EXPECT_EQ(
                 r.dump(),
                 R"({"user":"demo","token":"tok-1","appid":0,"agentid":1031,"curr":1,"limit":10})");
         }},
        {"交易记录", "getAppAgentRenewList",
         [](const ojson& r) {
             EXPECT_EQ(r.dump(),
                       R"({"user":"demo","token":"tok-1","agentid":1031,"curr":1,"limit":10})");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ojson request;
        // An empty api means the item sends nothing when it opens, so sentBy, which waits for a
        // request, is not used for it.
        if (*c.api != '\0') {
            request = sentBy(c.api, [&] { agents().chooseMenuItem(1, "更多", c.item); });
        } else {
            agents().chooseMenuItem(1, "更多", c.item);
        }
        // The menu layer must already be gone when the window's own check runs.
        EXPECT_EQ(moreMenuLayer(), 0);
        c.check(request);
    }
    // Opening the statistics asked nothing.
    EXPECT_EQ(countOf("getAppAgentCensusList"), 0u);
    // Clears the fixed clock set at the start of this test.
    setDateLayerClock({});
}

TEST_F(AgentPagesTest, DeleteAsksTwiceThenSendsTheAgentAndReloadsPageOne) {
    // The first question; kDeleteAskAgain is the second, which is only reached after a yes to this
    // one.
    const std::string ask =
        "确定删除?删除代理将会收回属于该代理的用户到作者且不可还原,您确定要删除该代理吗?";
    agents();
    // Yes to the first question and no to the second still sends nothing.
    expectNothingSent("delAppAgentList", [&] {
        agents().chooseMenuItem(1, "更多", "删除代理", {yes(ask), no(kDeleteAskAgain)});
    });
    // No to the first question ends the delete there, so only one answer is queued.
    expectNothingSent("delAppAgentList",
                      [&] { agents().chooseMenuItem(1, "更多", "删除代理", {no(ask)}); });

    // The load count is taken before the delete, so waiting for load loads + 1 waits for the
    // reload that follows the delete.
    const std::size_t loads = countOf("getAppAgentList");
    const ojson request = sentBy("delAppAgentList", [&] {
        agents().chooseMenuItem(1, "更多", "删除代理", {yes(ask), yes(kDeleteAskAgain)});
    });
    // The delete sends both the id and the account of row 1 inside "data".
    EXPECT_EQ(
        request.dump(),
        R"({"user":"demo","token":"tok-1","data":{"agentid":1031,"username":"shenzhen_wu"}})");
    EXPECT_EQ(waitForRequest("getAppAgentList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "删除成功");
}

// A row whose id holds no digits is no agent: its more menu does not open and "编辑" opens
// nothing. An id of 0 opens the menu, and every window refuses it. Nothing is asked or sent.
TEST_F(AgentPagesTest, AgentWhoseIdIsNoneOrZeroIsRefused) {
    // Three ids that hold no digits: a text, an empty string and a JSON null.
    for (const json& id : {json("abc"), json(""), json(nullptr)}) {
        SCOPED_TRACE(id.dump());
        // The list reply is replaced so that only the first row's id differs, and row 0 is then
        // the row under test.
        service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"id", id}})));
        agents().show("agentList");
        // The request count is taken before both clicks; the equality after 编辑 shows that neither
        // 更多 nor 编辑 sent anything.
        const std::size_t before = service().requests().size();
        agents().clickRow(0, "更多");
        EXPECT_EQ(moreMenuLayer(), 0);
        EXPECT_EQ(currentToast(), kUnreadableRowText);
        // The first toast is dismissed, so the check after 编辑 does not rest on the toast left by
        // 更多.
        dismissToast();
        agents().clickRow(0, "编辑");
        EXPECT_EQ(currentToast(), kUnreadableRowText);
        EXPECT_FALSE(isOpen("@agentSlistForm:main"));
        EXPECT_EQ(service().requests().size(), before);
        dismissToast();
    }

    // The text "0" does hold a digit, so the menu opens, but each of its eight items must refuse
    // the id.
    service().reply("getAppAgentList", jsonReply(agentsWithFirstRow({{"id", "0"}})));
    agents().show("agentList");
    for (const std::string item : {"充值余额", "软件配置", "权限配置", "密码修改", "数据统计",
                                   "购卡记录", "交易记录", "删除代理"}) {
        SCOPED_TRACE(item);
        const std::size_t before = service().requests().size();
        agents().chooseMenuItem(0, "更多", item);
        // The short settle gives a request or a window that might come late the chance to appear
        // before the checks run.
        settle(std::chrono::milliseconds(50));
        EXPECT_EQ(currentToast(), "错误的代理id.");
        EXPECT_EQ(service().requests().size(), before);
        // There are seven windows for eight items: 删除代理 opens no window, so for it only the toast
        // and the unchanged request count are checked.
        for (const char* window :
             {"@agentSlistPrice:main", "@agentSoftApp:main", "@agentSlistPower:main",
              "@userSlistPwd:main", "@agentCensus:main", "@agentSlistRecord:main",
              "@agentSlistRenew:main"}) {
            EXPECT_FALSE(isOpen(window)) << window;
        }
    }
    setNextConfirmAnswers({});
    agents().clickRow(0, "编辑");
    EXPECT_EQ(currentToast(), "错误的代理id.");
    EXPECT_FALSE(isOpen("@agentSlistForm:main"));
}

}  // namespace
}  // namespace kd::testing
