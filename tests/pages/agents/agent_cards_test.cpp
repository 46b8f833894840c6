// The agents' recharge cards against the stand-in: the list request (software always 0), lock
// and unlock without a question, deletes asking twice, and creation with its checks in order
// and the new keys in the viewer.
#include <string>

#include "tests/pages/agents/agent_fixture.h"
#include "ui/card_keys_viewer.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

using AgentCardsTest = AgentPagesTest;

TEST_F(AgentCardsTest, ListSearchesByKeyWithSoftwareZero) {
    // Compared as dumped text, so the keys' order and types are checked too: appid 0, an empty
    // cdkey, page 1, 10 rows.
    EXPECT_EQ(cards().show("agentCardList").dump(),
              R"({"user":"demo","token":"tok-1","appid":0,"cdkey":"","curr":1,"limit":10})");
    EXPECT_EQ(cards().rowCount(), 3);
    type("@agentCardSlist:cdkey", " AGC-7F3K ");
    // The key goes out as typed, blanks included.
    EXPECT_EQ(cards().sent([] { click("@agentCardSlist:search"); })["cdkey"], " AGC-7F3K ");
}

TEST_F(AgentCardsTest, LockAndUnlockSendAtOnceDeleteAsksTwice) {
    // Shows the card page if it is not already shown, so the first load is done before counting.
    cards();
    const std::size_t loads = countOf("getAgnetCardList");
    const ojson lock = sentBy("setAgnetCardList", [&] { cards().clickRow(0, "锁定"); });
    // Lock sends at once with the row's card id and type 1, then reloads page 1. Unlock sends type
    // 0.
    EXPECT_EQ(lock.dump(), R"({"user":"demo","token":"tok-1","data":{"cardid":301,"type":1}})");
    EXPECT_EQ(waitForRequest("getAgnetCardList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    const ojson unlock = sentBy("setAgnetCardList", [&] { cards().clickRow(1, "解锁"); });
    EXPECT_EQ(unlock["data"].dump(), R"({"cardid":302,"type":0})");
    EXPECT_TRUE(waitIdle());

    // A delete with the second question declined sends nothing.
    expectNothingSent("delAgnetCardList", [&] {
        cards().clickRow(2, "删除", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    });
    const ojson one =
        sentBy("delAgnetCardList", [&] { cards().clickRow(2, "删除", deleteConfirmed()); });
    // Row 2's delete sends its id, 287, as a list of one.
    EXPECT_EQ(one.dump(), R"({"user":"demo","token":"tok-1","data":[{"id":287}]})");
    EXPECT_TRUE(waitIdle());

    expectNothingSent("delAgnetCardList", [&] { cards().clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    // Rows 0 and 2 ticked: the batch carries ids 301 and 287 in that order.
    cards().tick(0);
    cards().tick(2);
    const ojson ticked =
        sentBy("delAgnetCardList", [&] { cards().clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(ticked["data"].dump(), R"([{"id":301},{"id":287}])");
}

TEST_F(AgentCardsTest, LockOfACardWithoutIdIsRefused) {
    service().reply("getAgnetCardList",
                    jsonReply({{"status", 200},
                               {"msg", "ok"},
                               {"count", 1},
                               {"limit", 10},
                               {"curr", 1},
                               {"data", json::array({{{"id", ""}, {"edit", "锁定"}}})}}));
    cards();
    // A card with an empty id is refused with a toast before any request.
    expectNothingSent("setAgnetCardList", [&] { cards().clickRow(0, "锁定"); });
    EXPECT_EQ(currentToast(), "错误的卡密.");
}

TEST_F(AgentCardsTest, CreationChecksInOrderThenShowsTheNewKeys) {
    cards();
    cards().clickToolbar("add");
    ASSERT_TRUE(isOpen("@agentCardSlistAdd:price"));
    // The price (0.1 to 9999.99) is checked before the count (1 to 100), so each case shows the
    // first failing check. Text that is not wholly a number, such as "1,000" or "1.9", is refused
    // and never read as 1.
    const struct {
        const char* price;
        const char* count;
        const char* message;
    } refused[] = {
        {"0", "500", "充值卡金额范围在0.1-9999.99之间."},
        {"10000", "1", "充值卡金额范围在0.1-9999.99之间."},
        {"0.1", "", "生成数量范围在1-100之间."},
        {"9999.99", "101", "生成数量范围在1-100之间."},
        {"1,000", "1", "充值卡金额范围在0.1-9999.99之间."},  // never 1
        {"5abc", "1", "充值卡金额范围在0.1-9999.99之间."},
        {"5", "1.9", "生成数量范围在1-100之间."},  // never 1
        {"5", "5abc", "生成数量范围在1-100之间."},
        {"5", "5e1", "生成数量范围在1-100之间."},
        {"5", "99999999999999999999", "生成数量范围在1-100之间."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.count);
        type("@agentCardSlistAdd:price", c.price);
        type("@agentCardSlistAdd:count", c.count);
        expectNothingSent("addAgnetCardList", [] { click("@agentCardSlistAdd:oper"); });
        EXPECT_EQ(currentToast(), c.message);
    }

    type("@agentCardSlistAdd:price", "100");
    type("@agentCardSlistAdd:count", "2");
    type("@agentCardSlistAdd:remarks", "活动");
    const std::size_t loads = countOf("getAgnetCardList");
    const ojson request = sentBy("addAgnetCardList", [] { click("@agentCardSlistAdd:oper"); });
    // Price and count go out as numbers, remarks as typed.
    EXPECT_EQ(request.dump(),
              R"({"user":"demo","token":"tok-1","data":{"price":100,"count":2,"remarks":"活动"}})");
    // After creation the list reloads from page 1, the form closes, and the new keys are shown
    // joined by CRLF.
    EXPECT_EQ(waitForRequest("getAgnetCardList", loads + 1)["curr"], 1);
    EXPECT_FALSE(isOpen("@agentCardSlistAdd:price"));
    EXPECT_TRUE(cardKeysTextShown());
    EXPECT_EQ(cardKeysText(), "AGC-3D9F-H2JK-5L7P\r\nAGC-6Q1W-E8RT-4Y0U");
    closeCardKeysText();
}

}  // namespace
}  // namespace kd::testing
