// The shop orders page (filters, completing an order by hand after two questions, the keys of
// an order, deletes) and the transfer records page (channel filter, deletes).
#include <string>

#include "tests/pages/shop/shop_fixture.h"
#include "ui/card_keys_viewer.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

TEST_F(ShopPagesTest, OrderFiltersAreSentAsTheirCodes) {
    // Untouched filters go out as type 0 and state -1 with an empty name, on page 1 of 10.
    const ojson first = orders().show("store/order");
    EXPECT_EQ(first.dump(), R"({"user":"demo","token":"tok-1","mentid":0,"type":0,"state":-1,)"
                            R"("name":"","curr":1,"limit":10})");
    // Combo indexes are not all sent as they are: type index 2 sends 2, but state index 1 sends 0,
    // so a state code sits one below its index.
    pick("@orderSlist:type", 2);
    pick("@orderSlist:state", 1);
    type("@orderSlist:name", "S2026");
    const ojson search = orders().sent([] { click("@orderSlist:search"); });
    EXPECT_EQ(search.dump(), R"({"user":"demo","token":"tok-1","mentid":0,"type":2,"state":0,)"
                             R"("name":"S2026","curr":1,"limit":10})");
    // The refresh button also sends the combos' current picks without a search; state index 2
    // gives 1.
    pick("@orderSlist:type", 1);
    pick("@orderSlist:state", 2);
    const ojson refresh = orders().sent([] { click("@orderSlist:new"); });
    EXPECT_EQ(refresh["type"], 1);
    EXPECT_EQ(refresh["state"], 1);
}

// Both questions must be answered yes before anything is sent; the id sent is row 1's order, 502.
TEST_F(ShopPagesTest, CompletingAnOrderByHandAsksTwiceAndSendsTheRecordId) {
    const std::string ask = "确定补单?请确定订单已经付款且监控未正常通知!!";
    const std::string again = "补单后用户可查询订单,请再次确认!!!";
    orders();
    // A no to the first question ends it there, and the second question is never asked.
    expectNothingSent("setMallOrderList", [&] { orders().clickRow(1, "补单", {no(ask)}); });
    expectNothingSent("setMallOrderList", [&] {
        orders().clickRow(1, "补单", {yes(ask), no(again)});
    });
    // Counting the loads first lets the wait below see the reload, back at page 1, that follows a
    // successful completion.
    const std::size_t loads = countOf("getMallOrderList");
    const ojson done = sentBy("setMallOrderList", [&] {
        orders().clickRow(1, "补单", {yes(ask), yes(again)});
    });
    EXPECT_EQ(done.dump(), R"({"user":"demo","token":"tok-1","data":{"orderid":502}})");
    EXPECT_EQ(waitForRequest("getMallOrderList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "补单成功");
}

TEST_F(ShopPagesTest, OrderKeysOpenInTheViewer) {
    orders();
    // Row 0's order is 501; its keys fill the viewer one per line, joined by CRLF.
    const ojson asked = sentBy("getMallOrderInfo", [&] { orders().clickRow(0, "查看"); });
    EXPECT_EQ(asked.dump(), R"({"user":"demo","token":"tok-1","data":{"orderid":501}})");
    EXPECT_TRUE(cardKeysTextShown());
    EXPECT_EQ(cardKeysText(), "KD-8F3A-21C9-77E0\r\nKD-1B6D-9C42-05AF");
    closeCardKeysText();

    // Data that is a string, an object holding keys, or an array still opens the viewer, but with
    // no text.
    for (const json& data : {json(""), json::object({{"keys", "x"}}), json::array({"a"})}) {
        service().reply("getMallOrderInfo", jsonReply({{"status", 200}, {"data", data}}));
        sentBy("getMallOrderInfo", [&] { orders().clickRow(2, "查看"); });
        EXPECT_TRUE(cardKeysTextShown()) << data.dump();
        EXPECT_EQ(cardKeysText(), "") << data.dump();
        closeCardKeysText();
    }
    // A failed reply opens no viewer and shows the service's message as the toast.
    service().reply("getMallOrderInfo", jsonReply({{"status", 400}, {"msg", "订单不存在"}}));
    sentBy("getMallOrderInfo", [&] { orders().clickRow(0, "查看"); });
    EXPECT_FALSE(cardKeysTextShown());
    EXPECT_EQ(currentToast(), "订单不存在");
}

TEST_F(ShopPagesTest, OrderAndRecordDeletes) {
    orders();
    // With no row ticked, the toolbar delete refuses before it asks anything.
    expectNothingSent("delMallOrderList", [&] { orders().clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    // A row's own delete sends just that row's id and needs no tick.
    EXPECT_EQ(
        sentBy("delMallOrderList", [&] { orders().clickRow(0, "删除", deleteConfirmed()); }).dump(),
        R"({"user":"demo","token":"tok-1","data":[{"id":501}]})");

    records();
    records().tick(1);
    // A delete asks twice; yes and then no still sends nothing.
    expectNothingSent("delPayRecordList", [&] {
        records().clickToolbar("delSet", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    });
    EXPECT_EQ(
        sentBy("delPayRecordList", [&] { records().clickToolbar("delSet", deleteConfirmed()); })
            .dump(),
        R"({"user":"demo","token":"tok-1","data":[{"id":62}]})");
}

TEST_F(ShopPagesTest, RecordsFilterByChannel) {
    // The records page's first load has no state, only type, name and paging.
    const ojson first = records().show("pay/record");
    EXPECT_EQ(first.dump(),
              R"({"user":"demo","token":"tok-1","type":0,"name":"","curr":1,"limit":10})");
    // Here the channel index and the sent type agree: picking 1, then 2, then 0 sends each
    // unchanged.
    for (const int type : {1, 2, 0}) {
        pick("@recordSlist:type", type);
        EXPECT_EQ(records().sent([] { click("@recordSlist:search"); })["type"], type);
    }
    // A caption other than "删除" does nothing.
    service().reply("getPayRecordList",
                    jsonReply(sampleWithFirstRow("getPayRecordList", {{"edit", "编辑"}})));
    // Reloading makes the row with the changed caption show before it is clicked.
    records().sent([] { click("@recordSlist:new"); });
    // Any request after the click fails this check, not only a delete.
    const std::size_t before = service().requests().size();
    records().clickRow(0, "编辑");
    // A stray request gets 100 ms to show up before the counts are compared.
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(service().requests().size(), before);
}

}  // namespace
}  // namespace kd::testing
