// The account record pages through the list-page pattern, against the stand-in: paging, page
// size, search, pay and cancel, failures, the session ending, and replies after leaving.

#include <string>
#include <vector>

#include "pages/account/record_pages.h"
#include "platform/clipboard.h"
#include "platform/shell.h"
#include "tests/pages/account_home_fixture.h"
#include "ui/layers.h"
#include "ui/list_kit.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

std::vector<std::string>& opened() {
    static std::vector<std::string> urls;
    return urls;
}

bool recordOpen(const std::string& url) {
    opened().push_back(url);
    return true;
}

// Rows "n" .. for a page of `limit` rows out of `total`, as the service pages them.
json chargeRows(int page, int limit, int total) {
    json rows = json::array();
    for (int i = (page - 1) * limit; i < std::min(page * limit, total); ++i) {
        rows.push_back({{"id", "NO" + std::to_string(i + 1)},
                        {"type", "支付宝"},
                        {"money", "10.00"},
                        {"moneySum", "10.00"},
                        {"state", "未支付"},
                        {"remarks", ""},
                        {"createdTime", "2026-12-01 10:00:00"},
                        {"pay", i % 2 == 0 ? "前去支付" : ""},
                        {"dele", "取消订单"}});
    }
    return rows;
}

class AccountRecordsTest : public AccountPagesTest {
protected:
    void SetUp() override {
        AccountPagesTest::SetUp();
        opened().clear();
        platform::setShellOpenHook(recordOpen);
        // The service pages 25 orders by the request's own "curr" and "limit".
        service().replyWith("getChargeLog", [](const standin::RecordedRequest& r) {
            const int curr = r.data.value("curr", 0);
            const int limit = r.data.value("limit", 0);
            return jsonReply({{"status", 200},
                              {"msg", "ok"},
                              {"count", 25},
                              {"limit", limit},
                              {"curr", curr},
                              {"data", chargeRows(curr, limit, 25)}});
        });
    }
    void TearDown() override {
        leaveChargeLogPage();
        leaveConsumeLogPage();
        leaveMattersLogPage();
        AccountPagesTest::TearDown();
        platform::setShellOpenHook(nullptr);
    }
    void addTestPages() override {
        addPage("back", "充值记录", "personal/charge", showChargeLogPage, leaveChargeLogPage);
        addPage("back", "消费记录", "personal/consume", showConsumeLogPage, leaveConsumeLogPage);
        addPage("back", "其他消费", "personal/matters", showMattersLogPage, leaveMattersLogPage);
    }

    static kit::Handle list() { return kit::byName("@chargeSlist:list"); }

    // The pager's element with an id, below the page body.
    static kit::Handle pagerButton(int id) {
        const kit::Handle pager =
            kit::childAt(kit::byName("@chargeSlist:body"),
                         kit::childCount(kit::byName("@chargeSlist:body")) - 1);
        return kit::childById(pager, id);
    }

    ojson showCharge() {
        showChargeLogPage();
        ojson first = waitForRequest("getChargeLog");
        EXPECT_TRUE(waitIdle());
        return first;
    }

    json nextListRequest() {
        const std::size_t n = requestsOf("getChargeLog").size();
        return waitForRequest("getChargeLog", n + 1);
    }

    json clickAndWait(kit::Handle button) {
        const std::size_t n = requestsOf("getChargeLog").size();
        kit::click(button);
        json request = waitForRequest("getChargeLog", n + 1);
        EXPECT_TRUE(waitIdle());
        return request;
    }

    kit::Handle rowButton(int row, int id) {
        kit::listScrollToRow(list(), row);
        return kit::listTemplateObject(list(), row, id);
    }
};

TEST_F(AccountRecordsTest, PagesThroughTheOrdersAndRestartsOnANewPageSize) {
    const ojson first = showCharge();
    EXPECT_EQ(first,
              ojson::parse(R"({"user":"demo","token":"tok-1","order":"","curr":1,"limit":10})"));
    EXPECT_EQ(kit::listRowCount(list()), 10);
    EXPECT_EQ(kit::listCell(list(), 0, 0), "NO1");

    // Next page (pager button 9), then the previous one (1).
    EXPECT_EQ(clickAndWait(pagerButton(9))["curr"], 2);
    EXPECT_EQ(kit::listCell(list(), 0, 0), "NO11");
    EXPECT_EQ(clickAndWait(pagerButton(1))["curr"], 1);

    // The go button with a page beyond the last loads the last page.
    const kit::Handle goBox = kit::childById(pagerButton(10), 101);
    setEditText(goBox, "9");
    EXPECT_EQ(clickAndWait(kit::childById(pagerButton(10), 102))["curr"], 3);
    EXPECT_EQ(kit::listRowCount(list()), 5);

    // 20 rows a page: back to page 1.
    const std::size_t n = requestsOf("getChargeLog").size();
    kit::sendInput(kit::childById(pagerButton(10), 104), kit::Event::ComboSelected, 1);
    const json sized = waitForRequest("getChargeLog", n + 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sized["curr"], 1);
    EXPECT_EQ(sized["limit"], 20);
    EXPECT_EQ(kit::listRowCount(list()), 20);
}

TEST_F(AccountRecordsTest, SearchSendsTheTypedOrderFromPageOne) {
    showCharge();
    clickAndWait(pagerButton(9));
    setEditText(kit::byName("@chargeSlist:order"), "NO7");
    const json search = clickAndWait(kit::byName("@chargeSlist:search"));
    EXPECT_EQ(search["order"], "NO7");
    EXPECT_EQ(search["curr"], 1);
}

TEST_F(AccountRecordsTest, RowButtonsFollowTheirCaptions) {
    showCharge();
    // Row 1 has no pay caption: its pay button is hidden, its cancel button is not.
    EXPECT_TRUE(kit::isShown(rowButton(0, 101)));
    EXPECT_FALSE(kit::isShown(rowButton(1, 101)));
    EXPECT_TRUE(kit::isShown(rowButton(1, 102)));
    EXPECT_EQ(kit::text(rowButton(0, 101)), "前去支付");
}

TEST_F(AccountRecordsTest, PayingHandsOverTheAddressAndKeepsThePage) {
    showCharge();
    clickAndWait(pagerButton(9));
    service().reply(
        "setChargePay",
        jsonReply({{"status", 200}, {"msg", "请支付"}, {"data", "https://pay.example.cn/o/NO11"}}));
    const std::size_t lists = requestsOf("getChargeLog").size();
    kit::click(rowButton(0, 101));
    const json pay = waitForRequest("setChargePay");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pay["orderid"], "NO11");
    EXPECT_EQ(platform::clipboardText(), "https://pay.example.cn/o/NO11");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://pay.example.cn/o/NO11"});
    EXPECT_EQ(currentToast(),
              "请支付 已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
    settle();
    EXPECT_EQ(requestsOf("getChargeLog").size(), lists);
}

TEST_F(AccountRecordsTest, CancellingAsksTwiceThenReloadsFromPageOne) {
    showCharge();
    clickAndWait(pagerButton(9));
    for (auto answers : {std::vector<bool>{false}, std::vector<bool>{true, false}}) {
        if (answers.size() == 1) {
            setNextConfirmAnswers({answers[0]});
        } else {
            setNextConfirmAnswers({answers[0], answers[1]});
        }
        kit::click(rowButton(2, 102));
    }
    settle();
    EXPECT_TRUE(requestsOf("setChargelog").empty());

    service().reply("setChargelog", jsonReply({{"status", 200}, {"msg", "订单已取消"}}));
    setNextConfirmAnswers({true, true});
    const std::size_t lists = requestsOf("getChargeLog").size();
    kit::click(rowButton(2, 102));
    EXPECT_EQ(waitForRequest("setChargelog")["orderid"], "NO13");
    const json reload = waitForRequest("getChargeLog", lists + 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "订单已取消");
}

TEST_F(AccountRecordsTest, AFailedListIsEmptiedWithThePagerFromTheReply) {
    showCharge();
    service().reply("getChargeLog", jsonReply({{"status", 500}, {"msg", "查询失败"}}));
    clickAndWait(kit::byName("@chargeSlist:new"));
    EXPECT_EQ(currentToast(), "查询失败");
    EXPECT_EQ(kit::listRowCount(list()), 0);
}

TEST_F(AccountRecordsTest, SessionEndLeavesNoListBehind) {
    service().reply("getChargeLog", jsonReply({{"status", 1001}, {"msg", "请重新登录"}}));
    showChargeLogPage();
    waitForRequest("getChargeLog");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "请重新登录");
    EXPECT_EQ(list(), 0);
    EXPECT_EQ(session().token, "");
}

TEST_F(AccountRecordsTest, AReplyAfterThePageWasLeftIsDropped) {
    service().replyWith("getChargeLog", [](const standin::RecordedRequest&) {
        return jsonReply({{"status", 500}, {"msg", "迟到的回复"}}, std::chrono::milliseconds(800));
    });
    showChargeLogPage();
    waitForRequest("getChargeLog");
    const kit::Handle oldList = list();
    leaveChargeLogPage();
    EXPECT_TRUE(isLoading());
    ASSERT_TRUE(waitIdle());
    settle();
    EXPECT_FALSE(kit::isLive(oldList));
    EXPECT_EQ(currentToast(), "");
}

TEST_F(AccountRecordsTest, TheOtherTwoPagesListTheirColumns) {
    service().reply(
        "getConsumeLog",
        jsonReply(
            {{"status", 200},
             {"count", 1},
             {"limit", 10},
             {"curr", 1},
             {"data",
              json::array(
                  {{{"time", "t"}, {"pack", "专业版"}, {"remarks", "r"}, {"price", "9.90"}}})}}));
    showConsumeLogPage();
    EXPECT_EQ(waitForRequest("getConsumeLog"),
              ojson::parse(R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(kit::listCell(kit::byName("@consumeSlist:list"), 0, 1), "专业版");
    EXPECT_EQ(kit::listCell(kit::byName("@consumeSlist:list"), 0, 3), "9.90");

    service().reply(
        "getMattersLog",
        jsonReply(
            {{"status", 200},
             {"count", 2},
             {"limit", 10},
             {"curr", 1},
             {"data",
              json::array(
                  {{{"time", "t1"}, {"type", "短信"}, {"remarks", "r"}, {"price", "0.10"}},
                   {{"time", "t2"}, {"type", "短信"}, {"remarks", "r"}, {"price", "0.20"}}})}}));
    showMattersLogPage();
    const ojson request = waitForRequest("getMattersLog");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(request, ojson::parse(R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"));
    const kit::Handle matters = kit::byName("@mattersSlist:list");
    EXPECT_EQ(kit::listRowCount(matters), 2);
    EXPECT_EQ(kit::listCell(matters, 1, 1), "短信");
    EXPECT_EQ(kit::listCell(matters, 1, 3), "0.20");
}

}  // namespace
}  // namespace kd::testing
