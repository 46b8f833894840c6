// The filter family on its two card descriptions (the card keys and the usage log): a stored
// filter shown again whatever order the lists arrive in, apply / cancel / out, the stored text
// without the session, a filter applied while a request runs, and the checks at their bounds.

#include <string>

#include "service/reference_cache.h"
#include "tests/pages/cards/card_pages_fixture.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

// A stored card-key filter whose timeType 4 is the fifth caption, "范围", so both created-time
// fields carry values. The round-trip test compares the screen's filter JSON with this exact text,
// so the key order and the lack of spaces matter.
constexpr const char* kStored =
    R"({"appid":5,"agentid":72,"groupid":52,"cardsid":51,"state":2,"cdkey":"K1","timeType":4,)"
    R"("createdTime":"2026-12-01 00:00:00","createdTimes":"2026-12-31 00:00:00","tallyType":1,)"
    R"("tally":"5","remarks":"r"})";

// Each test starts with the card-key list page shown and the reference cache emptied. Every combo
// list is then fetched from the service, and a test can hold or release each reply to choose the
// order they arrive in.
class CardFiltersTest : public CardPagesTest {
protected:
    void SetUp() override {
        CardPagesTest::SetUp();
        keys.show("card/card");
        settleReplies();
        cacheClear();  // the lists come from the service, in the order the test lets them
    }
    void TearDown() override {
        // Both filter screens are closed unconditionally, whichever one a test opened, before the
        // base fixture tears down.
        cardKeyScreen().close();
        cardLogScreen().close();
        CardPagesTest::TearDown();
    }
    // Looks names up in the filter screen's view. The page's own search inputs are reached through
    // cardKeyPage().view() instead.
    kit::Handle field(const char* name) const { return cardKeyScreen().view().element(name); }
    std::string stored() const { return cardKeyPage().storedFilter(); }

    // As used below, keys.sent runs an action and returns the list request that action causes.
    ListDriver keys{*this, cardKeyPage()};
};

TEST_F(CardFiltersTest, WithoutAFilterEveryFieldStartsOnItsFirstItem) {
    ASSERT_TRUE(cardKeyScreen().open());
    settleReplies();
    EXPECT_EQ(captions(field("software")),
              (std::vector<std::string>{"全部软件", "软件五", "软件六"}));
    EXPECT_EQ(captions(field("agent")),
              (std::vector<std::string>{"全部管理", "直属自身", "代理1", "代理2"}));
    EXPECT_EQ(captions(field("state")), (std::vector<std::string>{"不限", "正常", "锁定"}));
    EXPECT_EQ(captions(field("timeType")),
              (std::vector<std::string>{"不限", "小于", "大于", "指定", "范围"}));
    // Without a software chosen, no user groups or card types of "all software" are asked.
    EXPECT_EQ(comboSelectedId(field("group")), -1);
    EXPECT_EQ(comboSelectedId(field("cards")), -1);
    // The first items map to appid 0, timeType 0 and tallyType 0. The combos with nothing selected
    // (agent, group, card type, state) serialize as -1, and the text fields as empty strings.
    EXPECT_EQ(cardKeyScreen().filter().toJson(),
              R"({"appid":0,"agentid":-1,"groupid":-1,"cardsid":-1,"state":-1,"cdkey":"",)"
              R"("timeType":0,"createdTime":"","createdTimes":"","tallyType":0,"tally":"",)"
              R"("remarks":""})");
}

TEST_F(CardFiltersTest, AStoredFilterComesBackWhateverOrderItsListsArriveIn) {
    cardKeyPage().setStoredFilter(kStored);
    ASSERT_TRUE(waitIdle());
    // Holding the software list makes the agent list arrive first. The stored agent 72 must then
    // be selected from a list that comes before the software it belongs to.
    hold("getAppGroup");
    ASSERT_TRUE(cardKeyScreen().open());
    ASSERT_TRUE(waitHeld("getAppGroup"));
    ASSERT_TRUE(waitFor([this] { return comboItemCount(field("agent")) == 4; }));  // agents first
    EXPECT_EQ(comboSelectedId(field("agent")), 72);
    EXPECT_TRUE(requestsOf("getAppCardsGroup").empty());  // asked once the software is there
    release("getAppGroup");
    settleReplies();
    // Only after the held software list arrives with appid 5 selected are the groups and card
    // types requested, each with that appid.
    EXPECT_EQ(waitForRequest("getAppUserGroupInfo")["appid"], 5);
    EXPECT_EQ(waitForRequest("getAppCardsGroup")["appid"], 5);
    settleReplies();
    EXPECT_EQ(cardKeyScreen().filter().toJson(), kStored);
    EXPECT_TRUE(kit::isShown(field("createdTimes")));

    // Another software: its groups and card types, on their first items.
    pick(field("software"), 6);
    settleReplies();
    // Software 6's card types load, with id 61 at index 1, yet neither combo picks a stored value,
    // because the stored filter names software 5.
    EXPECT_EQ(comboIdAt(field("cards"), 1), 61);
    EXPECT_EQ(comboSelectedId(field("group")), -1);
    EXPECT_EQ(comboSelectedId(field("cards")), -1);
    // Back to the stored software: the stored choices again.
    pick(field("software"), 5);
    settleReplies();
    // Going back to software 5 restores the stored group 52 and card type 51 from the stored text.
    EXPECT_EQ(comboSelectedId(field("group")), 52);
    EXPECT_EQ(comboSelectedId(field("cards")), 51);
    // timeType 3, "指定", needs only a start time, so the end field hides. Only 4 shows both.
    pick(field("timeType"), 3);
    EXPECT_FALSE(kit::isShown(field("createdTimes")));
}

TEST_F(CardFiltersTest, TheFilterHoldsItsFieldsAndTheListSendsThemWithTheSession) {
    ASSERT_TRUE(cardKeyScreen().open());
    settleReplies();
    comboSelectById(field("software"), 6);
    comboSelectById(field("state"), 0);
    setEditText(field("cdkey"), "ABC");
    const ojson sent = keys.sent([this] { kit::click(field("oper")); });
    EXPECT_FALSE(cardKeyScreen().isOpen());
    EXPECT_EQ(stored(),
              R"({"appid":6,"agentid":-1,"groupid":-1,"cardsid":-1,"state":0,"cdkey":"ABC",)"
              R"("timeType":0,"createdTime":"","createdTimes":"","tallyType":0,"tally":"",)"
              R"("remarks":""})");
    // The request merges the session's user and token, the stored filter's fields, and paging curr
    // 1 and limit 10.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","appid":6,"agentid":-1,
        "groupid":-1,"cardsid":-1,"state":0,"cdkey":"ABC","timeType":0,"createdTime":"",
        "createdTimes":"","tallyType":0,"tally":"","remarks":"","curr":1,"limit":10})"));

    // The page's own search inputs count no longer; the session is the current one.
    session().token = "tok-2";
    // These page inputs change after the filter is stored. The next search must ignore them while
    // still picking up the new token.
    comboSelectById(cardKeyPage().view().element("software"), 5);
    setEditText(cardKeyPage().view().element("cdkey"), "OTHER");
    const ojson again = keys.sent([] { kit::click(cardKeyPage().view().element("search")); });
    EXPECT_EQ(again["token"], "tok-2");
    EXPECT_EQ(again["appid"], 6);
    EXPECT_EQ(again["cdkey"], "ABC");

    // "out" keeps it; "cancel" clears it and reloads with the page's own inputs.
    ASSERT_TRUE(cardKeyScreen().open());
    // "out" closes the screen and leaves the stored filter as it was.
    kit::click(field("out"));
    EXPECT_EQ(cardKeyPage().storedFilter().empty(), false);
    ASSERT_TRUE(cardKeyScreen().open());
    // "cancel" empties the stored text and reloads. The request then takes appid 5 and cdkey OTHER
    // from the page, and state falls back to -1.
    const ojson cleared = keys.sent([this] { kit::click(field("cancel")); });
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(cleared["appid"], 5);
    EXPECT_EQ(cleared["cdkey"], "OTHER");
    EXPECT_EQ(cleared["state"], -1);
}

TEST_F(CardFiltersTest, AFilterAppliedWhileARequestRunsReloadsOnceItEnds) {
    // Runs once applying and once cancelling, each time while a list load is held.
    for (const bool cancelIt : {false, true}) {
        ASSERT_TRUE(cardKeyScreen().open());
        settleReplies();
        setEditText(field("cdkey"), "LATE");
        hold("getAppCardList");
        // "new" on the page starts a list load that stays held, so the filter is applied while
        // that request is running.
        kit::click(cardKeyPage().view().element("new"));
        ASSERT_TRUE(waitHeld("getAppCardList"));
        const std::size_t before = countOf("getAppCardList");
        kit::click(field(cancelIt ? "cancel" : "oper"));
        EXPECT_FALSE(cardKeyScreen().isOpen());
        // Lets queued work run without releasing the held reply, so no reload may start yet.
        settle();
        EXPECT_EQ(countOf("getAppCardList"), before);  // the layer is still up
        release("getAppCardList");
        // Exactly one more list request follows the release. An applied filter sends cdkey LATE
        // and a timeType key. A cancel sends the page's own request, which has no timeType key at
        // all.
        const ojson reload = waitForRequest("getAppCardList", before + 1);
        EXPECT_EQ(reload["cdkey"], cancelIt ? "" : "LATE") << cancelIt;
        EXPECT_EQ(reload.contains("timeType"), !cancelIt) << cancelIt;
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(CardFiltersTest, TheChecksStopAtTheirBounds) {
    ASSERT_TRUE(cardKeyScreen().open());
    settleReplies();
    struct Case {
        std::string cdkey;
        std::int64_t timeType;
        const char* first;
        const char* second;
        std::int64_t tallyType;
        const char* tally;
        std::string remarks;
        const char* toast;  // "" : stored
    };
    // Nine pairs make 18 characters, and these pass the key check. Adding one letter fails it.
    // Against the bound of 36, neither a character count (19) nor a UTF-8 byte count (54 already)
    // would split them that way; two units per character gives 36 and 37.
    const std::string chinese18 = "卡密卡密卡密卡密卡密卡密卡密卡密卡密";
    // Every case sets every field, so no input leaks from one case into the next. With tallyType 0
    // the tally is not checked ("abc" passes). The points bound is ±99999999.99: 100000000, "abc"
    // and "1,000" fail. Remarks allow 400 characters but not 401.
    const Case cases[] = {
        {chinese18 + "a", 0, "", "", 0, "", "", "请输入小于36位的卡密信息."},
        {chinese18, 1, "", "", 0, "", "", "请输入卡密创建时间."},
        {"", 3, "2026-12-01 00:00:00", "", 0, "", "", ""},  // "指定": no end needed
        {"", 4, "2026-12-01 00:00:00", "", 0, "", "", "请输入卡密创建时间范围."},
        {"", 0, "", "", 2, "", "", "请输入用户点数."},
        {"", 0, "", "", 2, "100000000", "",
         "请输入范围值在-99999999.99 - 99999999.99之间的用户点数."},
        {"", 0, "", "", 1, "-99999999.99", "", ""},
        {"", 0, "", "", 3, "abc", "", "请输入范围值在-99999999.99 - 99999999.99之间的用户点数."},
        {"", 0, "", "", 3, "1,000", "", "请输入范围值在-99999999.99 - 99999999.99之间的用户点数."},
        {"", 0, "", "", 3, " １２.５ ", "", ""},  // stored as typed
        {"", 0, "", "", 0, "abc", std::string(400, 'r'), ""},
        {"", 0, "", "", 0, "", std::string(401, 'r'), "请输入长度小于400的用户备注."},
    };
    for (const Case& c : cases) {
        // A passing case applies and closes the screen, so it is reopened before the next case.
        if (!cardKeyScreen().isOpen()) {
            ASSERT_TRUE(cardKeyScreen().open());
            settleReplies();
        }
        setEditText(field("cdkey"), c.cdkey);
        comboSelectById(field("timeType"), c.timeType);
        setEditText(field("createdTime"), c.first);
        setEditText(field("createdTimes"), c.second);
        comboSelectById(field("tallyType"), c.tallyType);
        setEditText(field("tally"), c.tally);
        setEditText(field("remarks"), c.remarks);
        // Kept to prove that a refused apply leaves the stored text untouched.
        const std::string before = stored();
        const bool applied = cardKeyScreen().apply();
        EXPECT_EQ(applied, std::string(c.toast).empty()) << c.toast;
        if (applied) {
            // The tally is stored exactly as typed, full-width digits and spaces included.
            EXPECT_EQ(ojson::parse(stored())["tally"], c.tally);
            ASSERT_TRUE(waitIdle());
        } else {
            EXPECT_EQ(currentToast(), c.toast);
            EXPECT_EQ(stored(), before);
        }
    }
}

TEST_F(CardFiltersTest, TheUsageLogFilterFollowsTheSameRulesWithItsOwnFields) {
    ListDriver log{*this, cardLogPage()};
    log.show("card/cardLog");
    settleReplies();
    cacheClear();
    // The stored lifeType 4 has an empty lifeTimes. The restored screen therefore shows the end
    // field, but applying it must fail the range check.
    cardLogPage().setStoredFilter(
        R"({"appid":5,"agentid":-1,"cardsid":52,"cdkey":"","userName":"player","lifeType":4,)"
        R"("lifeTime":"2026-12-01 00:00:00","lifeTimes":"","remarks":""})");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(cardLogScreen().open());
    settleReplies();
    const ViewSlot& window = cardLogScreen().view();
    EXPECT_EQ(waitForRequest("getAppCardsGroup")["appid"], 5);
    // The log filter loads card types for appid 5 but never asks for user groups.
    EXPECT_TRUE(requestsOf("getAppUserGroupInfo").empty());
    EXPECT_EQ(comboSelectedId(window.element("cards")), 52);
    EXPECT_EQ(getEditText(window.element("userName")), "player");
    EXPECT_TRUE(kit::isShown(window.element("lifeTimes")));
    EXPECT_FALSE(cardLogScreen().apply());
    EXPECT_EQ(currentToast(), "请输入卡密使用时间范围.");
    // lifeType 1 drops the range check, leaving the 16-character userName bound: 17 fails, 16
    // passes.
    comboSelectById(window.element("lifeType"), 1);
    setEditText(window.element("userName"), std::string(17, 'u'));
    EXPECT_FALSE(cardLogScreen().apply());
    EXPECT_EQ(currentToast(), "请输入小于16位的用户使用者.");
    setEditText(window.element("userName"), std::string(16, 'u'));
    const ojson sent = log.sent([] { cardLogScreen().apply(); });
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","appid":5,"agentid":-1,
        "cardsid":52,"cdkey":"","userName":"uuuuuuuuuuuuuuuu","lifeType":1,
        "lifeTime":"2026-12-01 00:00:00","lifeTimes":"","remarks":"","curr":1,"limit":10})"));
}

}  // namespace
}  // namespace kd::testing
