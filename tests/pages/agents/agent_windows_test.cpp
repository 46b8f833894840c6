// The agent's list windows against the stand-in: software grants (granting asks nothing,
// revoking asks twice), card-type prices and their form (checks in order, "api" and a fixed
// "call" first), statistics (today's range, nothing asked at opening), purchase records with
// their keys, and transactions.
#include <string>

#include "tests/pages/agents/agent_fixture.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/list_kit.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// The context the menu hands on; its "power" is "{}", which reads with every switch off.
constexpr const char* kAgentContext =
    R"({"agentId":1031,"userName":"shenzhen_wu","name":"深圳小吴","balance":"86.50","power":"{}"})";

TEST_F(AgentPagesTest, GrantAsksNothingRevokeAsksTwice) {
    // sentBy is used here only to wait until the window's first load has gone out.
    sentBy("getAppAgentEmpower", [] { openAgentSoftwareWindow(kAgentContext); });
    const kit::Handle list = el("@agentSoftApp:list");
    ASSERT_EQ(kit::listRowCount(list), 3);
    // The row is scrolled into view before its template object is taken; 102 is the grant button
    // and 103 the revoke button (row 0 shows 取消, row 1 授权).
    auto button = [&](int row, int id) {
        kit::listScrollToRow(list, row);
        return kit::listTemplateObject(list, row, id);
    };

    // Counting the loads first lets waitForRequest wait for the reload that the grant sets off.
    const std::size_t loads = countOf("getAppAgentEmpower");
    const ojson grant = sentBy("setAppAgentEmpower", [&] { kit::click(button(1, 102)); });
    // Granting row 1 sends its software id 2 with state 1 and asks no question; revoking row 0
    // later sends appid 1 with state 0.
    EXPECT_EQ(grant.dump(),
              R"({"user":"demo","token":"tok-1","data":{"agentid":1031,"appid":2,"state":1}})");
    EXPECT_EQ(waitForRequest("getAppAgentEmpower", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    // The list window stays open after a grant and its reload.
    EXPECT_TRUE(isOpen("@agentSoftApp:list"));

    const std::string ask = "确定取消授权? 取消后将会收回属于该代理的用户且不可还原.";
    const std::string again = "取消后不可恢复,请再次确认!!!";
    // Both ways of backing out are tried: no to the first question, and yes then no to the second.
    // Neither sends anything.
    for (const std::vector<ConfirmAnswer>& answers :
         {std::vector{no(ask)}, std::vector{yes(ask), no(again)}}) {
        setNextConfirmAnswers(answers);
        expectNothingSent("setAppAgentEmpower", [&] { kit::click(button(0, 103)); });
    }
    setNextConfirmAnswers({yes(ask), yes(again)});
    const ojson revoke = sentBy("setAppAgentEmpower", [&] { kit::click(button(0, 103)); });
    EXPECT_EQ(revoke["data"].dump(), R"({"agentid":1031,"appid":1,"state":0})");
}

// A row whose software id reads as no id is never granted or revoked: nothing goes out.
TEST_F(AgentPagesTest, AGrantOrRevokeWithoutAReadableSoftwareIdIsRefused) {
    const std::string ask = "确定取消授权? 取消后将会收回属于该代理的用户且不可还原.";
    const std::string again = "取消后不可恢复,请再次确认!!!";
    struct Case {
        const char* id;
        int row;  // 0 shows "取消", 1 "授权"
        std::vector<ConfirmAnswer> answers;
        std::string toast;
    };
    // Empty and letter-only ids give the software-id toast, while "2x", which starts with a digit,
    // gives the unreadable-row toast. The last case queues a yes to both questions, so the refusal
    // stands even when every question is answered.
    const Case cases[] = {
        {"", 1, {}, "错误的软件id."},
        {"软件", 1, {}, "错误的软件id."},
        {"2x", 1, {}, std::string(kUnreadableRowText)},
        {"", 0, {yes(ask), yes(again)}, "错误的软件id."},
    };
    for (const Case& c : cases) {
        // The reply file is parsed again for each case, so each case changes one row's id in a
        // fresh copy.
        json reply =
            json::parse(fileText(sourceDir() + "/tests/standin/fixtures/getAppAgentEmpower.json"));
        reply["data"][c.row]["id"] = c.id;
        service().reply("getAppAgentEmpower", jsonReply(reply));
        sentBy("getAppAgentEmpower", [] { openAgentSoftwareWindow(kAgentContext); });
        const kit::Handle list = el("@agentSoftApp:list");
        kit::listScrollToRow(list, c.row);
        setNextConfirmAnswers(c.answers);
        expectNothingSent("setAppAgentEmpower", [&] {
            kit::click(kit::listTemplateObject(list, c.row, c.row == 0 ? 103 : 102));
        });
        EXPECT_EQ(currentToast(), c.toast) << c.id;
        // The window is closed so that the next case opens it again on its own reply.
        agentSoftwareWindow().close();
    }
}

TEST_F(AgentPagesTest, PriceFormChecksInOrderAndSendsApiAndCallFirst) {
    sentBy("getAppAgentEmpower", [] { openAgentSoftwareWindow(kAgentContext); });
    const kit::Handle apps = el("@agentSoftApp:list");
    kit::listScrollToRow(apps, 0);
    // Button 101 on the first software row opens its card-type prices, and the request carries
    // that software's appid 1.
    const ojson prices =
        sentBy("getAppAgentCardsPrice", [&] { kit::click(kit::listTemplateObject(apps, 0, 101)); });
    EXPECT_EQ(prices.dump(),
              R"({"user":"demo","token":"tok-1","agentid":1031,"appid":1,"curr":1,"limit":10})");
    EXPECT_EQ(textOf("@agentSoftPrice:title"), "软件价格配置列表 - 示例软件");

    const kit::Handle list = el("@agentSoftPrice:list");
    // ASSERT_TRUE inside this void lambda only returns from the lambda; the test goes on after it.
    auto openForm = [&](int row) {
        kit::listScrollToRow(list, row);
        kit::click(kit::listTemplateObject(list, row, 101));
        ASSERT_TRUE(isOpen("@agentSoftPriceForm:price"));
    };
    openForm(2);  // 永久卡: sale price 199.00, hidden
    EXPECT_EQ(textOf("@agentSoftPriceForm:name"), "永久卡");
    EXPECT_EQ(textOf("@agentSoftPriceForm:balance"), "199.00");
    EXPECT_EQ(comboSelectedId(el("@agentSoftPriceForm:state")), 0);

    // The refusals follow checkAgentPrice's order; 199.01 is one cent above the sale price of
    // 199.00.
    const struct {
        const char* price;
        std::int64_t state;
        const char* message;
    } refused[] = {
        {"199.01", 1, "代理价格不能超过卡类售价."},
        {"-1", 1, "请输入范围在0-999999之间的代理价格."},
        {"10", 0, "代理设置价格时,卡类状态不允许隐藏."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.price);
        type("@agentSoftPriceForm:price", c.price);
        comboSelectById(el("@agentSoftPriceForm:state"), c.state);
        expectNothingSent("setAppAgentCardsPrice", [] { click("@agentSoftPriceForm:oper"); });
        EXPECT_EQ(currentToast(), c.message);
    }

    // An empty price reads as 0, and price 0 with the hidden state passes, so this save goes out.
    type("@agentSoftPriceForm:price", "");
    comboSelectById(el("@agentSoftPriceForm:state"), 0);
    const std::size_t loads = countOf("getAppAgentCardsPrice");
    const ojson saved = sentBy("setAppAgentCardsPrice", [] { click("@agentSoftPriceForm:oper"); });
    // "api" and "call" come before "user" and "token" in the sent order, which the ordered dump
    // checks.
    EXPECT_EQ(saved.dump(),
              R"({"api":"autherAgentPriceSet","call":1,"user":"demo","token":"tok-1","data":)"
              R"({"agentid":1031,"appid":1,"cardsid":13,"price":0,"state":0}})");
    // A save reloads the price list from page 1 and closes the form.
    EXPECT_EQ(waitForRequest("getAppAgentCardsPrice", loads + 1)["curr"], 1);
    EXPECT_FALSE(isOpen("@agentSoftPriceForm:price"));

    // A state caption that is neither item leaves "显示" selected; the sale price may be met.
    openForm(0);
    EXPECT_EQ(comboSelectedId(el("@agentSoftPriceForm:state")), 1);
    // Price 2 passes here; the request shows the number read from the typed text.
    type("@agentSoftPriceForm:price", "2");
    EXPECT_EQ(
        sentBy("setAppAgentCardsPrice", [] { click("@agentSoftPriceForm:oper"); })["data"]["price"],
        2);
}

TEST_F(AgentPagesTest, StatisticsStartOnTodayAndAskOnlyWhenQueried) {
    // The range is filled when the window opens, so the clock is fixed for the opening only and
    // cleared right after it.
    setDateLayerClock([] { return DateTime{2026, 3, 5, 21, 30, 0}; });
    expectNothingSent("getAppAgentCensusList", [] { openAgentCensusWindow(kAgentContext); });
    setDateLayerClock({});
    EXPECT_EQ(textOf("@agentCensus:time"), "2026-03-05 00:00:00");
    EXPECT_EQ(textOf("@agentCensus:times"), "2026-03-05 23:59:59");
    EXPECT_TRUE(kit::isReadOnly(el("@agentCensus:time")));
    const kit::Handle combo = el("@agentCensus:software");
    // The software combo fills after opening, so the test waits for its three items; item id 0,
    // the one selected, is sent as appid 0.
    ASSERT_TRUE(waitFor([&] { return comboItemCount(combo) == 3; }));
    EXPECT_EQ(comboSelectedId(combo), 0);

    const ojson first = sentBy("getAppAgentCensusList", [] { click("@agentCensus:new"); });
    EXPECT_EQ(first.dump(),
              R"({"user":"demo","token":"tok-1","appid":0,"agentid":1031,)"
              R"("time":"2026-03-05 00:00:00","times":"2026-03-05 23:59:59","sub":0})");
    EXPECT_EQ(kit::listRowCount(el("@agentCensus:list")), 2);

    // Choosing software 2 and clicking the sub box changes the next query to appid 2 and sub 1.
    comboSelectById(combo, 2);
    kit::click(el("@agentCensus:sub"));
    // A failing reply shows its "msg" as the toast and leaves the list with no rows.
    service().reply("getAppAgentCensusList", jsonReply({{"status", 500}, {"msg", "统计失败"}}));
    const ojson second = sentBy("getAppAgentCensusList", [] { click("@agentCensus:new"); });
    EXPECT_EQ(second["appid"], 2);
    EXPECT_EQ(second["sub"], 1);
    EXPECT_EQ(currentToast(), "统计失败");
    EXPECT_EQ(kit::listRowCount(el("@agentCensus:list")), 0);
}

TEST_F(AgentPagesTest, PurchaseRecordsFilterBySoftwareAndShowTheKeys) {
    sentBy("getAppAgentRecordList", [] { openAgentPurchaseRecordsWindow(kAgentContext); });
    const kit::Handle combo = el("@agentSlistRecord:software");
    ASSERT_TRUE(waitFor([&] { return comboItemCount(combo) == 3; }));

    // Choosing a software asks nothing; the next search sends it.
    expectNothingSent("getAppAgentRecordList",
                      [&] { kit::sendInput(combo, kit::Event::ComboSelected, 2); });
    // The search sends the software chosen before it, with curr reset to 1.
    const ojson search = sentBy("getAppAgentRecordList", [] { click("@agentSlistRecord:search"); });
    EXPECT_EQ(search.dump(),
              R"({"user":"demo","token":"tok-1","appid":2,"agentid":1031,"curr":1,"limit":10})");

    const kit::Handle list = el("@agentSlistRecord:list");
    kit::listScrollToRow(list, 1);
    // Button 101 on row 1 asks for that purchase's keys by its record id 5002 together with the
    // agent's id.
    const ojson keys =
        sentBy("getAppAgentRecordInfo", [&] { kit::click(kit::listTemplateObject(list, 1, 101)); });
    EXPECT_EQ(keys.dump(), R"({"user":"demo","token":"tok-1","id":5002,"agentid":1031})");
    EXPECT_TRUE(cardKeysTextShown());
    // The keys are shown one per line, joined by CR LF.
    EXPECT_EQ(cardKeysText(), "KD7Q-2M4X-9PLA-0001\r\nKD7Q-5TRE-1WQZ-0002\r\nKD7Q-8YUI-3ASD-0003");
    closeCardKeysText();

    // A purchase whose id reads as 0 asks for nothing.
    service().reply("getAppAgentRecordList",
                    jsonReply({{"status", 200},
                               {"msg", "ok"},
                               {"count", 1},
                               {"limit", 10},
                               {"curr", 1},
                               {"data", json::array({{{"id", ""}, {"see", "查看"}}})}}));
    // sentBy waits for the reload so the list holds the one-row reply before its button is
    // clicked.
    sentBy("getAppAgentRecordList", [] { click("@agentSlistRecord:new"); });
    kit::listScrollToRow(list, 0);
    expectNothingSent("getAppAgentRecordInfo",
                      [&] { kit::click(kit::listTemplateObject(list, 0, 101)); });
    EXPECT_EQ(currentToast(), "错误的卡密记录.");
}

TEST_F(AgentPagesTest, TransactionsListTheAgentsBalanceMovements) {
    const ojson first =
        sentBy("getAppAgentRenewList", [] { openAgentTransactionsWindow(kAgentContext); });
    // The first page of balance movements is asked for as soon as the window opens.
    EXPECT_EQ(first.dump(),
              R"({"user":"demo","token":"tok-1","agentid":1031,"curr":1,"limit":10})");
    EXPECT_EQ(kit::listRowCount(el("@agentSlistRenew:list")), 3);
    EXPECT_EQ(sentBy("getAppAgentRenewList", [] { click("@agentSlistRenew:new"); })["curr"], 1);
    // The "out" button closes the window.
    click("@agentSlistRenew:out");
    EXPECT_FALSE(isOpen("@agentSlistRenew:list"));
}

}  // namespace
}  // namespace kd::testing
