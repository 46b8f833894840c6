// The account record pages against the stand-in: paging, page size, search, pay and cancel. What
// every list page does (failures, 1001, late replies) is the list conformance suite's.

#include <cstdint>
#include <string>
#include <vector>

#include "pages/account/record_pages.h"
#include "platform/clipboard.h"
#include "platform/shell.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"
#include "ui/list_kit.h"
#include "ui/toasts.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// A static list of URLs handed to the shell-open hook. SetUp clears it so each test sees only its
// own.
std::vector<std::string>& opened() {
    static std::vector<std::string> urls;
    return urls;
}

// Records the URL and reports success, so nothing is opened for real.
bool recordOpen(const std::string& url) {
    opened().push_back(url);
    return true;
}

// Rows "n" .. for a page of `limit` rows out of `total`, as the service pages them.
json chargeRows(int page, int limit, int total) {
    // Pages are 1-based. Page 3 with limit 10 out of 25 runs i from 20 to 24, giving NO21..NO25 (5
    // rows). Even i gets a pay caption and odd i an empty one, so row index 1 of page 1 has no pay
    // button.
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

class AccountRecordsTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        opened().clear();
        // The hook is removed in TearDown, after the base teardown.
        platform::setShellOpenHook(recordOpen);
        // The service pages 25 orders by the request's own "curr" and "limit".
        service().replyWith("getChargeLog", [](const standin::RecordedRequest& r) {
            // A missing key reads as 0, and chargeRows then returns an empty page.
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
        ConsoleTest::TearDown();
        platform::setShellOpenHook(nullptr);
    }
    // Three pages under the "back" group, each reached by its route in show().
    void addTestPages() override {
        addPage("back", "充值记录", "personal/charge", chargeLogPage());
        addPage("back", "消费记录", "personal/consume", consumeLogPage());
        addPage("back", "其他消费", "personal/matters", mattersLogPage());
    }

    // Drives the charge page. show(), nextPage() and similar return the list request each one
    // caused.
    ListDriver charge{*this, chargeLogPage()};
};

TEST_F(AccountRecordsTest, PagesThroughTheOrdersAndRestartsOnANewPageSize) {
    // The first request: empty order, page 1, 10 rows.
    EXPECT_EQ(charge.show("personal/charge"),
              ojson::parse(R"({"user":"demo","token":"tok-1","order":"","curr":1,"limit":10})"));
    EXPECT_EQ(charge.rowCount(), 10);
    EXPECT_EQ(charge.cell(0, "id"), "NO1");

    EXPECT_EQ(charge.nextPage()["curr"], 2);
    EXPECT_EQ(charge.cell(0, "id"), "NO11");
    EXPECT_EQ(charge.prevPage()["curr"], 1);

    // The go button with a page beyond the last loads the last page.
    EXPECT_EQ(charge.goToPage(9)["curr"], 3);
    // 25 orders at 10 per page make 3 pages. Asking for page 9 loads page 3, which holds the last
    // 5.
    EXPECT_EQ(charge.rowCount(), 5);

    // 20 rows a page: back to page 1.
    const json sized = charge.pageSize(1);
    // Size choice 1 means 20 rows a page, and changing the size goes back to page 1.
    EXPECT_EQ(sized["curr"], 1);
    EXPECT_EQ(sized["limit"], 20);
    EXPECT_EQ(charge.rowCount(), 20);
}

TEST_F(AccountRecordsTest, SearchSendsTheTypedOrderFromPageOne) {
    charge.show();
    charge.nextPage();
    type("@chargeSlist:order", "NO7");
    // The search is made from page 2, but the request asks for page 1 with the typed order.
    const json search = charge.sent([&] { charge.clickToolbar("search"); });
    EXPECT_EQ(search["order"], "NO7");
    EXPECT_EQ(search["curr"], 1);
}

TEST_F(AccountRecordsTest, RowButtonsFollowTheirCaptions) {
    charge.show();
    // Row 1 has no pay caption: its pay button is hidden, its cancel button is not.
    EXPECT_NE(charge.rowButton(0, "前去支付"), 0);
    EXPECT_EQ(charge.rowButton(1, "前去支付"), 0);
    EXPECT_NE(charge.rowButton(1, "取消订单"), 0);
}

TEST_F(AccountRecordsTest, PayingHandsOverTheAddressAndKeepsThePage) {
    charge.show();
    charge.nextPage();
    service().reply(
        "setChargePay",
        jsonReply({{"status", 200}, {"msg", "请支付"}, {"data", "https://pay.example.cn/o/NO11"}}));
    // Paying must not reload the list, so the count of list requests is taken first.
    const std::size_t lists = countOf("getChargeLog");
    const json pay = nextRequest("setChargePay", [&] { charge.clickRow(0, "前去支付"); });
    ASSERT_TRUE(waitIdle());
    // Row 0 of page 2 is i = 10, which is NO11.
    EXPECT_EQ(pay["orderid"], "NO11");
    // The reply's data goes to the clipboard and to the shell-open hook. The toast is the reply's
    // msg followed by the fixed clipboard notice.
    EXPECT_EQ(platform::clipboardText(), "https://pay.example.cn/o/NO11");
    EXPECT_EQ(opened(), std::vector<std::string>{"https://pay.example.cn/o/NO11"});
    EXPECT_EQ(currentToast(),
              "请支付 已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
    EXPECT_EQ(countOf("getChargeLog"), lists);
}

TEST_F(AccountRecordsTest, CancellingAsksTwiceThenReloadsFromPageOne) {
    charge.show();
    charge.nextPage();
    const std::string ask = "确定取消? 如果已经支付,取消订单将无法到账!.";
    // Declining the first question ends the cancel. The next line declines only the second.
    // Neither sends setChargelog.
    charge.clickRow(2, "取消订单", {no(ask)});
    charge.clickRow(2, "取消订单", {yes(ask), no("请再次确认!!!")});
    EXPECT_TRUE(requestsOf("setChargelog").empty());

    service().reply("setChargelog", jsonReply({{"status", 200}, {"msg", "订单已取消"}}));
    const json reload = charge.sent([&] {
        charge.clickRow(2, "取消订单", {yes(ask), yes("请再次确认!!!")});
    });
    // Page 2 row 2 is i = 12, which is NO13. After the cancel the list reloads from page 1.
    EXPECT_EQ(waitForRequest("setChargelog")["orderid"], "NO13");
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(currentToast(), "订单已取消");
}

// An order row without its id is neither paid nor cancelled: nothing goes out.
TEST_F(AccountRecordsTest, AnOrderWithoutItsIdIsNeitherPaidNorCancelled) {
    json rows = chargeRows(1, 1, 1);
    // The one row keeps its captions but loses its id.
    rows[0]["id"] = "";
    service().reply("getChargeLog", jsonReply({{"status", 200}, {"count", 1}, {"data", rows}}));
    charge.show();
    const std::string ask = "确定取消? 如果已经支付,取消订单将无法到账!.";
    struct Case {
        const char* caption;
        std::vector<ConfirmAnswer> answers;
    };
    // Pay asks nothing. Cancel is answered yes twice. Both stop at the id check with the same
    // toast, before any request goes out.
    const Case cases[] = {
        {"前去支付", {}},
        {"取消订单", {yes(ask), yes("请再次确认!!!")}},
    };
    for (const Case& c : cases) {
        charge.clickRow(0, c.caption, c.answers);
        EXPECT_EQ(currentToast(), "错误的订单id.") << c.caption;
        // Cleared so the next case's toast check sees only its own message.
        dismissToast();
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(countOf("setChargePay") + countOf("setChargelog"), 0u);
}

TEST_F(AccountRecordsTest, TheOtherTwoPagesListTheirColumns) {
    // These two pages have no order search, so their first requests carry only session, page and
    // size.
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
    ListDriver consume(*this, consumeLogPage());
    EXPECT_EQ(consume.show("personal/consume"),
              ojson::parse(R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"));
    EXPECT_EQ(consume.cell(0, "pack"), "专业版");
    EXPECT_EQ(consume.cell(0, "price"), "9.90");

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
    ListDriver matters(*this, mattersLogPage());
    EXPECT_EQ(matters.show("personal/matters"),
              ojson::parse(R"({"user":"demo","token":"tok-1","curr":1,"limit":10})"));
    EXPECT_EQ(matters.rowCount(), 2);
    EXPECT_EQ(matters.cell(1, "type"), "短信");
    EXPECT_EQ(matters.cell(1, "price"), "0.20");
}

// Replies no service should send: what can be shown is shown at a readable size, the rest is
// refused, and the page stays usable (the next click sends its request).
TEST_F(AccountRecordsTest, HostileRepliesLeaveTheListReadableAndUsable) {
    // Texts of 1 MiB (2^20 characters).
    const std::string mega(1 << 20, 'x');
    json megaRow = chargeRows(1, 1, 1)[0];
    megaRow["remarks"] = mega;
    megaRow["type"] = mega;
    // Of the five elements only the last is an object, so one row is expected.
    json mixedRows = json::array({nullptr, 5, "x", json::array(), chargeRows(1, 1, 1)[0]});
    struct Case {
        const char* what;
        json reply;
        int rows;
        std::string total;  // the pager's total
        std::string toast;  // "" for none; a text over 300 characters is not shown whole
    };
    // A message longer than 300 characters is shown as its first 300 plus an ellipsis.
    const std::string cutToast = std::string(300, 'x') + "…";
    const std::vector<Case> cases = {
        {"a megabyte message", {{"status", 500}, {"msg", mega}}, 0, "0", cutToast},
        {"megabyte cells",
         {{"status", 200}, {"count", 1}, {"limit", 10}, {"curr", 1}, {"data", {megaRow}}},
         1,
         "1",
         ""},
        {"a count no pager can hold",
         {{"status", 200},
          {"count", INT64_MAX},
          {"limit", 10},
          {"curr", 1},
          {"data", chargeRows(1, 10, 10)}},
         10,
         "2147483647",
         ""},
        {"rows that are not objects",
         {{"status", 200}, {"count", 5}, {"limit", 10}, {"curr", 1}, {"data", mixedRows}},
         1,
         "5",
         ""},
        {"rows that are a megabyte text",
         {{"status", 200}, {"count", 1}, {"limit", 10}, {"curr", 1}, {"data", mega}},
         0,
         "1",
         ""},
    };
    json current;
    service().replyWith("getChargeLog",
                        [&current](const standin::RecordedRequest&) { return jsonReply(current); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = c.reply;
        showTips("");
        charge.show("personal/charge");
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(charge.rowCount(), c.rows);
        EXPECT_EQ(kit::text(chargeLogPage().pager().totalText()), c.total);
        EXPECT_EQ(currentToast(), c.toast);
        if (c.rows > 0) {
            EXPECT_EQ(charge.cell(0, "id"), "NO1");
        }
        // Still answering: a search sends its request from page one.
        current = {{"status", 200}, {"count", 0}, {"data", json::array()}};
        // After every case, a search still goes out for page 1.
        EXPECT_EQ(charge.sent([&] { charge.clickToolbar("search"); })["curr"], 1);
        ASSERT_TRUE(waitIdle());
    }
    // A megabyte cell keeps its whole text for a copy, and shows a short one.
    current = cases[1].reply;
    charge.show("personal/charge");
    ASSERT_TRUE(waitIdle());
    // The cell still returns the whole megabyte of text, although the row shows a short one.
    EXPECT_EQ(charge.cell(0, "remarks"), mega);
}

}  // namespace
}  // namespace kd::testing
