// The usage log's jump to a user (its button named by the row), the creation records (its
// constant "call", a batch's keys in the viewer) and the batch query (its checks, bad lines
// marked in place and never sent, grouped answer).

#include <string>

#include "tests/pages/cards/card_pages_fixture.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

// A 32-character key that the batch query accepts, unlike "short" or a 10-character line.
const std::string kKey32(32, 'k');

// Only user, cdkey and "search" vary per row, and "search" becomes the caption of the row's jump
// button.
json logRow(const std::string& user, const std::string& key, const std::string& search) {
    return {{"id", 9},          {"appId", 5},      {"appName", "软件五"}, {"bossName", ""},
            {"cdkey", key},     {"cardsName", ""}, {"user", user},        {"time", ""},
            {"tally", ""},      {"open", ""},      {"lifeTime", ""},      {"lastExpireTime", ""},
            {"expireTime", ""}, {"lastTally", ""}, {"backTally", ""},     {"remarks", ""},
            {"search", search}};
}

using CardRecordsTest = CardPagesTest;

// The row's "search" names its button; a row without it has none (it would open every user).
TEST_F(CardRecordsTest, AUsageRecordOpensItsUserOrSingleCodeSearchedFor) {
    service().reply("getAppCardLog",
                    jsonReply({{"status", 200},
                               {"count", 3},
                               {"data", json::array({logRow("player01", "KA", "查看用户"),
                                                     logRow("单码激活", "KB", "查看单码"),
                                                     logRow("", "KC", "")})}}));
    ListDriver log{*this, cardLogPage()};
    log.show("card/cardLog");
    const kit::Handle list = cardLogPage().list();
    // The third row, with an empty "search", is scrolled into view so its template object can be
    // found and checked as hidden.
    kit::listScrollToRow(list, 2);
    const kit::Handle none = kit::listTemplateObject(list, 2, 101);
    ASSERT_NE(none, 0);
    EXPECT_FALSE(kit::isShown(none));
    // Jumping passes the row's user "player01" as the search text and leaves the log page.
    log.clickRow(0, "查看用户");
    ASSERT_EQ(m_users.searches, (std::vector<std::string>{"player01"}));
    EXPECT_FALSE(cardLogPage().isShown());

    log.show("card/cardLog");
    // A single-code row searches by its cdkey "KB", not by its user.
    log.clickRow(1, "查看单码");
    EXPECT_EQ(m_codes.searches, (std::vector<std::string>{"KB"}));
}

TEST_F(CardRecordsTest, CreationRecordsShowABatchsKeysAndDelete) {
    service().reply(
        "getAppCardAdd",
        jsonReply({{"status", 200},
                   {"count", 2},
                   {"data", json::array({{{"id", 301}, {"see", "查看"}, {"dele", "删除"}},
                                         {{"id", ""}, {"see", "查看"}}})}}));
    ListDriver records{*this, cardRecordPage()};
    records.show("card/cardRecord");
    service().reply("getAppCardInfo",
                    jsonReply({{"status", 200}, {"msg", "ok"}, {"data", "K1\r\nK2"}}));
    // Viewing sends the row's id 301, and the reply's "data" is shown in the viewer.
    EXPECT_EQ(nextRequest("getAppCardInfo", [&] { records.clickRow(0, "查看"); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","id":301})"));
    ASSERT_TRUE(waitFor([] { return cardKeysTextShown(); }));
    EXPECT_EQ(cardKeysText(), "K1\r\nK2");
    closeCardKeysText();
    // A row whose id is empty stops at "错误的卡密记录." without a request.
    records.clickRow(1, "查看");
    EXPECT_EQ(currentToast(), "错误的卡密记录.");

    service().reply("delAppCardAdd", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    // A no to the second delete question sends nothing.
    records.clickRow(0, "删除", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    settle();
    EXPECT_TRUE(requestsOf("delAppCardAdd").empty());
    // sent returns the list reload that follows the confirmed delete, which must carry the
    // constant call and page 1.
    const ojson reload = records.sent([&] { records.clickRow(0, "删除", deleteConfirmed()); });
    EXPECT_EQ(waitForRequest("delAppCardAdd")["data"], ojson::parse(R"([{"id":301}])"));
    EXPECT_EQ(reload["call"], kCardRecordCall);
    EXPECT_EQ(reload["curr"], 1);
}

// Opens the batch page from the menu and waits for its combos' lists.
class CardBatchTest : public CardPagesTest {
protected:
    void SetUp() override {
        CardPagesTest::SetUp();
        ASSERT_TRUE(navigateTo("back", "card/cardSlistBatch", true));
        settleReplies();
    }
    kit::Handle field(const char* name) const { return cardBatchView().element(name); }
    void query(const std::string& keys) {
        setEditText(field("cdkey"), keys);
        kit::click(field("search"));
    }
};

TEST_F(CardBatchTest, ChecksComeFirstAndBadLinesAreMarkedInPlace) {
    // The software check comes before any check of the entered keys.
    query(kKey32);
    EXPECT_EQ(currentToast(), "请选择软件.");
    comboSelectById(field("software"), 5);
    // Blank lines alone count as no keys at all.
    query("\n\n");
    EXPECT_EQ(currentToast(), "请输入要查询的卡密,一行一个,最多可查询500张卡.");
    std::string many;
    // 501 keys is one over the 500 limit.
    for (int i = 0; i < 501; ++i) {
        many += kKey32 + "\n";
    }
    query(many);
    EXPECT_EQ(currentToast(), "卡密一行一个,最多可查询500张卡.");

    // Bad lines are marked even while another request holds the loading layer.
    const auto busy = openLoading();
    ASSERT_TRUE(busy.has_value());
    query("short\n\n" + kKey32);
    // The short line gets the mark appended, the blank line is dropped, and a newline ends the
    // text.
    EXPECT_EQ(getEditText(field("cdkey")), "short----当前卡密格式不正确\n" + kKey32 + "\n");
    EXPECT_EQ(currentToast(), "当前查询的卡密中有错误的卡,请检查.");
    closeLoading(*busy);
    // Asked again as marked: the mark makes a line of 10 bytes long enough, yet it stays bad.
    query("0123456789\n" + kKey32);
    // The second query receives the already marked text, and the mark is not appended twice.
    query(getEditText(field("cdkey")));
    EXPECT_EQ(getEditText(field("cdkey")), "0123456789----当前卡密格式不正确\n" + kKey32 + "\n");
    EXPECT_EQ(currentToast(), "当前查询的卡密中有错误的卡,请检查.");
    settle();
    EXPECT_TRUE(requestsOf("getAppCardBatch").empty());
}

TEST_F(CardBatchTest, TheAnswerIsGroupedUnderCountedHeaders) {
    comboSelectById(field("software"), 5);
    service().reply(
        "getAppCardBatch",
        jsonReply(
            {{"status", 200},
             {"msg", "查询成功"},
             {"data",
              {{"type", 0}, {"not", "A\r\nB\r\n"}, {"use", ""}, {"lock", "C"}, {"null", ""}}}}));
    // The blank middle line is sent as null, so "info" keeps one entry per line: 3 here.
    const ojson sent =
        nextRequest("getAppCardBatch", [this] { query(kKey32 + "\n\n" + kKey32 + "\n"); });
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":5,"type":0,
        "info":[{"cdkey":")" + kKey32 +
                                 R"("},null,{"cdkey":")" + kKey32 + R"("}]}})"));
    ASSERT_TRUE(waitIdle());
    // Each group is a rule, a counted header, a rule, a blank line, then its keys one per line
    // with "\r\n" turned into "\n". "not" gives 2, "use" 0, "lock" 1 and "null" 0.
    const std::string rule = "--------------------------";
    EXPECT_EQ(getEditText(field("result")), rule + "【正常的卡密2个】" + rule + "\n\nA\nB\n\n" +
                                                rule + "【使用的卡密0个】" + rule + "\n\n\n" +
                                                rule + "【锁定的卡密1个】" + rule + "\n\nC\n" +
                                                rule + "【不存在的卡密0个】" + rule + "\n\n");
    EXPECT_EQ(currentToast(), "查询成功");

    // Another type, or a refusal, leaves the result as it was.
    const std::string shown = getEditText(field("result"));
    // A type-1 answer is not written into the result.
    service().reply("getAppCardBatch",
                    jsonReply({{"status", 200}, {"msg", "其他"}, {"data", {{"type", 1}}}}));
    nextRequest("getAppCardBatch", [this] { query(kKey32); });
    ASSERT_TRUE(waitIdle());
    service().reply("getAppCardBatch", jsonReply({{"status", 500}, {"msg", "查询失败"}}));
    nextRequest("getAppCardBatch", [this] { query(kKey32); });
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "查询失败");
    // The result still holds the type-0 text built above.
    EXPECT_EQ(getEditText(field("result")), shown);
}

}  // namespace
}  // namespace kd::testing
