// The card-key list, the creation window and the software-wide operation against the stand-in:
// the three lock codings on the wire, the creation's checks, keys, -401 and -301, the card
// types of the chosen software only, and the operation's two questions.

#include <string>
#include <vector>

#include "pages/account/renew_window.h"
#include "tests/pages/cards/card_pages_fixture.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

// Before each test, the card-key page is opened with a three-row list, with ids 101 and 102 and a
// third row whose id is 0. The creation tests below build on this fixture through their own
// subclass.
class CardKeysTest : public CardPagesTest {
protected:
    void SetUp() override {
        CardPagesTest::SetUp();
        // The rows give a key showing "锁定", one showing "解锁", and a row with id 0 that the guard
        // test uses to reach the "错误的卡密." toast.
        service().reply(
            "getAppCardList",
            jsonReply({{"status", 200},
                       {"count", 3},
                       {"limit", 10},
                       {"curr", 1},
                       {"data", json::array({cardKeyRow(101, "锁定"), cardKeyRow(102, "解锁"),
                                             cardKeyRow(0, "锁定")})}}));
        // show returns the first list request it sends, which the reopening test compares with the
        // request sent after coming back.
        keys.show("card/card");
    }
    void TearDown() override {
        // Both windows are closed before the base teardown runs, whatever state the test left them
        // in.
        cardKeyAddForm().close();
        closeCardKeyGlobalWindow();
        CardPagesTest::TearDown();
    }

    // The change `action` sends, after which the list is reloaded at page 1.
    ojson changeAndReload(const std::string& api, const std::function<void()>& action) {
        // The count is taken before the action, so the wait targets the next list request and not
        // one already recorded: with one seen, it waits for the second.
        const std::size_t lists = countOf("getAppCardList");
        const ojson sent = nextRequest(api, action);
        // The reload must ask for page 1 ("curr" 1).
        EXPECT_EQ(waitForRequest("getAppCardList", lists + 1)["curr"], 1);
        EXPECT_TRUE(waitIdle());
        return sent;
    }

    // Drives the card-key list page for this fixture and for the creation fixture derived from it.
    ListDriver keys{*this, cardKeyPage()};
};

TEST_F(CardKeysTest, TheLockStateTravelsInItsTwoListCodings) {
    service().reply("setAppCardList", jsonReply({{"status", 200}, {"msg", "操作成功"}}));
    service().reply("setAppCardState", jsonReply({{"status", 200}, {"msg", "批量成功"}}));
    // One key: "data.type" 1 locks, 0 unlocks, without a question.
    EXPECT_EQ(changeAndReload("setAppCardList", [&] { keys.clickRow(0, "锁定"); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"cardid":101,"type":1}})"));
    // The service's "msg" becomes the toast after a single-key change.
    EXPECT_EQ(currentToast(), "操作成功");
    // Row 1 (id 102) shows "解锁", so clicking it sends type 0. Only "data" is compared, since user
    // and token were checked just above.
    EXPECT_EQ(changeAndReload("setAppCardList", [&] { keys.clickRow(1, "解锁"); })["data"],
              ojson::parse(R"({"cardid":102,"type":0})"));

    // The ticked keys: "state" 2 locked, 0 normal, after two questions.
    const std::string kLockAsk = "确定锁定?锁定后卡密将无法使用!!";
    const std::string kLockAskAgain = "锁定后卡密将无法使用,请再次确认!!!";
    keys.tick(0);
    keys.tick(1);
    // A yes followed by a no cancels the change. With both rows still ticked, the next click sends
    // them without ticking again.
    keys.clickToolbar("lock", {yes(kLockAsk), no(kLockAskAgain)});
    settle();
    EXPECT_TRUE(requestsOf("setAppCardState").empty());  // the rows stay ticked
    // The batch change sends each ticked row's id, appId and cdkey in a "data" array, with "state"
    // 2 for lock.
    EXPECT_EQ(changeAndReload("setAppCardState",
                              [&] {
                                  keys.clickToolbar("lock", {yes(kLockAsk), yes(kLockAskAgain)});
                              }),
              ojson::parse(R"({"user":"demo","token":"tok-1","state":2,"data":[
                  {"id":101,"appId":5,"cdkey":"KEY101"},{"id":102,"appId":5,"cdkey":"KEY102"}]})"));
    // Only row 1 is ticked before unlocking, and the sent "state" must be 0.
    keys.tick(1);
    EXPECT_EQ(changeAndReload("setAppCardState",
                              [&] {
                                  keys.clickToolbar("unlock",
                                                    {yes("确定解锁?解锁后卡密可继续继续!!"),
                                                     yes("解锁后卡密可继续使用,请再次确认!!!")});
                              })["state"],
              0);
}

// A list page opened again from the menu is the page its first opening built: whatever was
// typed, chosen, ticked or paged before it was left is gone, and the first request goes again.
TEST_F(CardKeysTest, OpenedAgainTheListStartsAsItsFirstOpeningDid) {
    settleReplies();
    ListView& page = cardKeyPage();
    // Collects the key search text, the software choice, the page-size choice and the page edit
    // text, so one comparison covers every kind of state the page keeps.
    const auto shown = [&] {
        return std::vector<std::string>{
            textOf("@cardSlist:cdkey"),
            std::to_string(comboSelectedId(page.view().element("software"))),
            std::to_string(kit::comboSelected(page.pager().sizeCombo())),
            getEditText(page.pager().pageEdit())};
    };
    // The setup's first list request is kept to compare with what the reopened page sends.
    const ojson first = requestsOf("getAppCardList").front().data;
    const std::vector<std::string> firstShown = shown();
    type("@cardSlist:cdkey", "KEY1");
    comboSelectById(page.view().element("software"), 6);
    keys.pageSize(1);
    ASSERT_TRUE(waitIdle());
    keys.tick(1);
    ASSERT_TRUE(isRowTicked(keys.list(), 1));
    // The changes above must alter what is shown, otherwise the final equality would prove
    // nothing.
    ASSERT_NE(shown(), firstShown);

    // The page is left for the card types page, then opened again from the menu through show.
    navigateTo("back", "card/cards", true);
    settleReplies();
    EXPECT_EQ(keys.show("card/card"), first);
    ASSERT_TRUE(waitIdle());
    settleReplies();
    EXPECT_EQ(shown(), firstShown);
    ASSERT_EQ(keys.rowCount(), 3);
    // No row may stay ticked after reopening, including row 1 ticked above.
    for (int row = 0; row < keys.rowCount(); ++row) {
        EXPECT_FALSE(isRowTicked(keys.list(), row)) << row;
    }
    EXPECT_EQ(keys.cell(0, "cdkey"), "KEY101");
}

TEST_F(CardKeysTest, RowAndTickedChangesGuardTheirInput) {
    keys.clickRow(2, "锁定");  // a row without an id
    EXPECT_EQ(currentToast(), "错误的卡密.");
    // Unlocking with nothing ticked stops at "请选择数据." before any question or request.
    keys.clickToolbar("unlock");
    EXPECT_EQ(currentToast(), "请选择数据.");
    service().reply("delAppCardList", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    // Deleting row 1 sends only its id, 102, in a one-element array, and the list reloads at page
    // 1.
    EXPECT_EQ(
        changeAndReload("delAppCardList", [&] { keys.clickRow(1, "删除", deleteConfirmed()); }),
        ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":102}]})"));
    // Neither guarded click above reached setAppCardList.
    EXPECT_EQ(requestsOf("setAppCardList").size(), 0u);
}

TEST_F(CardKeysTest, TheSoftwareWideOperationAsksTwiceThenChecksTheSoftware) {
    service().reply("setAppCardTime", jsonReply({{"status", 200}, {"msg", "全局操作成功"}}));
    // The window's combos request their lists on opening, and settleReplies waits for them before
    // any choice is made.
    openCardKeyGlobalWindow();
    const ViewSlot& window = cardKeyGlobalWindow();
    settleReplies();
    std::vector<std::string> asked;
    // The hook records the layer's text each time a question waits, so the order and wording of
    // the questions can be checked.
    setConfirmWaitHook([&asked] { asked.push_back(kit::text(kit::byName("@layerSure:msg"))); });
    comboSelectById(window.element("type"), 2);
    setNextConfirmAnswers(
        {yes("是否进行全局删除操作?操作后将不可恢复!!"), yes("操作后不可恢复,请再次确认!!!")});
    // Type 2 selects the delete wording for both questions. No software has been chosen yet.
    kit::click(window.element("oper"));
    EXPECT_EQ(asked, (std::vector<std::string>{"是否进行全局删除操作?操作后将不可恢复!!",
                                               "操作后不可恢复,请再次确认!!!"}));
    EXPECT_EQ(currentToast(), "请选择操作的软件");  // asked first, checked after
    asked.clear();
    comboSelectById(window.element("software"), 5);
    comboSelectById(window.element("type"), 0);
    setNextConfirmAnswers(
        {yes("是否进行全局解锁操作?操作后将不可恢复!!"), no("操作后不可恢复,请再次确认!!!")});
    // A no to the second question sends nothing.
    kit::click(window.element("oper"));
    EXPECT_EQ(asked.front(), "是否进行全局解锁操作?操作后将不可恢复!!");
    settle();
    EXPECT_TRUE(requestsOf("setAppCardTime").empty());

    // The agent combo starts on "全部管理" (-1), before and after its list has come.
    EXPECT_EQ(captions(window.element("agent")),
              (std::vector<std::string>{"全部管理", "直属自身", "代理1", "代理2"}));
    // Type 1 locks. The sent data carries appid 5 from the earlier choice and agentid -1 from the
    // untouched agent combo.
    comboSelectById(window.element("type"), 1);
    setNextConfirmAnswers(
        {yes("是否进行全局锁定操作?操作后将不可恢复!!"), yes("操作后不可恢复,请再次确认!!!")});
    EXPECT_EQ(changeAndReload("setAppCardTime", [&] { kit::click(window.element("oper")); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":5,"agentid":-1,
                  "type":1}})"));
    // The hook captured `asked` by reference, so it is cleared while that vector is still alive.
    setConfirmWaitHook({});
    EXPECT_EQ(currentToast(), "全局操作成功");
    // A successful operation closes the window.
    EXPECT_FALSE(window.isLive());
}

// Opens the creation window on top of the card-key page and waits until its form is ready.
class CardKeyCreationTest : public CardKeysTest {
protected:
    void SetUp() override {
        CardKeysTest::SetUp();
        openCardKeyAddWindow();
        ASSERT_TRUE(waitFor([] { return cardKeyAddForm().isReady(); }));
    }
    kit::Handle field(const char* name) const { return cardKeyAddForm().view().element(name); }
    // Picks the way a user would, which starts the card-type request for that software. It then
    // waits for the form to be ready again and for the reply to be handled.
    void chooseSoftware(std::int64_t id) {
        pick(field("software"), id);
        ASSERT_TRUE(waitFor([] { return cardKeyAddForm().isReady(); }));
        settleReplies();
    }
};

TEST_F(CardKeyCreationTest, NewKeysGoToTheViewerAndTheListRestarts) {
    chooseSoftware(5);
    // The fixture answers software 5 with card types 51 and 52.
    EXPECT_EQ(waitForRequest("getAppCardsGroup"),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":5})"));
    // The placeholder item stays first, followed by the two types of software 5.
    EXPECT_EQ(captions(field("cards")),
              (std::vector<std::string>{"请选择卡类", "卡类5-1", "卡类5-2"}));
    comboSelectById(field("cards"), 52);
    setEditText(field("head"),
                " A\xE3\x80\x80"
                "B ");  // spaces of both widths go
    // A count of 100 is the upper end of the accepted range.
    setEditText(field("count"), "100");
    // Clicking the pay element makes "pay" 1 in the request.
    kit::click(field("pay"));
    setEditText(field("remarks"), "首批");
    service().reply("addAppCardList",
                    jsonReply({{"status", 200}, {"msg", "生成成功"}, {"data", "K1\r\nK2"}}));
    // On success, the window closes, the reply's "data" goes to the viewer unchanged, and the list
    // reloads at page 1.
    EXPECT_EQ(changeAndReload("addAppCardList", [&] { kit::click(field("oper")); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":5,"cardsid":52,
                  "head":"AB","count":100,"pay":1,"remarks":"首批"}})"));
    EXPECT_TRUE(cardKeysTextShown());
    EXPECT_EQ(cardKeysText(), "K1\r\nK2");
    EXPECT_FALSE(cardKeyAddForm().isOpen());
}

TEST_F(CardKeyCreationTest, ChecksStopAtTheFirstFailingField) {
    // Each case sets the software, card type, head and count, and names the toast that the first
    // failing check shows.
    struct Case {
        std::int64_t software;
        std::int64_t cards;
        const char* head;
        const char* count;
        const char* toast;
    };
    // Each case passes every check before the one it targets: software, then card type, then head,
    // then count. The counts "1.9" and "5e1" read as numbers and are still refused.
    const Case cases[] = {
        {0, 0, "", "1", "请选择软件."},
        {5, 0, "", "1", "请选择卡类.如果没有请前往卡类列表创建卡类."},
        {5, 51, "卡密", "1", "自定义头不能包含中文"},
        {5, 51, "卡abc", "1", "自定义头长度范围在1-4位之间."},
        {5, 51, "ab", "abc", "生成数量范围在1-100之间."},
        {5, 51, "ab", "101", "生成数量范围在1-100之间."},
        {5, 51, "ab", "5abc", "生成数量范围在1-100之间."},  // never 5
        {5, 51, "ab", "1.9", "生成数量范围在1-100之间."},
        {5, 51, "ab", "5e1", "生成数量范围在1-100之间."},
    };
    // The software is chosen only when it changes, so the card types load once for 0 and once for
    // 5.
    for (const Case& c : cases) {
        if (c.software != comboSelectedId(field("software"))) {
            chooseSoftware(c.software);
        }
        comboSelectById(field("cards"), c.cards);
        setEditText(field("head"), c.head);
        setEditText(field("count"), c.count);
        // save returns false in every case, and the toast is what tells the cases apart.
        EXPECT_FALSE(cardKeyAddForm().save()) << c.toast;
        EXPECT_EQ(currentToast(), c.toast);
    }
    // No case reached the service.
    EXPECT_TRUE(requestsOf("addAppCardList").empty());
}

TEST_F(CardKeyCreationTest, RefusalsNeedingTheLayerOrARechargeKeepTheWindow) {
    chooseSoftware(5);
    comboSelectById(field("cards"), 51);
    std::string asked;
    // The hook keeps the layer's message when the notice waits.
    setConfirmWaitHook([&asked] { asked = kit::text(kit::byName("@layerSure:msg")); });
    setNextConfirmAnswers({notice("卡密数量已达上限")});
    // A reply of -401 shows its message in a layer, not a toast, and leaves the window open.
    service().reply("addAppCardList", jsonReply({{"status", -401}, {"msg", "卡密数量已达上限"}}));
    nextRequest("addAppCardList", [&] { kit::click(field("oper")); });
    ASSERT_TRUE(waitIdle());
    // Waits until the layer has actually been shown.
    ASSERT_TRUE(waitFor([&asked] { return !asked.empty(); }));
    setConfirmWaitHook({});
    EXPECT_EQ(asked, "卡密数量已达上限");
    EXPECT_NE(currentToast(), "卡密数量已达上限");
    EXPECT_TRUE(cardKeyAddForm().isOpen());

    // A reply of -301 shows its message as a toast and opens the renewal window. No keys reach the
    // viewer.
    service().reply("addAppCardList", jsonReply({{"status", -301}, {"msg", "请先充值"}}));
    nextRequest("addAppCardList", [&] { kit::click(field("oper")); });
    ASSERT_TRUE(waitFor([] { return kit::findByName("@homeRenew:main") != 0; }));
    EXPECT_EQ(currentToast(), "请先充值");
    EXPECT_TRUE(cardKeyAddForm().isOpen());  // beneath the renewal window
    EXPECT_FALSE(cardKeysTextShown());
    // Closes the renewal window that the -301 reply opened.
    closeRenewWindow();
}

// A batch whose reply is lost once the request went out (past the reply bound, its length
// announced or not, or an error page) may have been created: the notice points to the creation
// records and the window closes. A batch that never reached the service keeps the network
// message and the window, for another try.
TEST_F(CardKeyCreationTest, ALostReplySaysTheKeysMayExist) {
    // An 8000-byte key string pushes the body past the 4096-byte bound set below.
    const std::string overBound =
        jsonReply({{"status", 200}, {"msg", "生成成功"}, {"data", std::string(8000, 'K')}}).body;
    // Each of these replies must end with the notice, a closed window and no keys in the viewer.
    const standin::Reply lost[] = {
        standin::Reply::text(overBound),
        standin::Reply::text(overBound).inChunks(),
        standin::Reply::text("<html>bad gateway</html>").status(502),
    };
    for (const standin::Reply& reply : lost) {
        // A lost reply closes the window, so each later case opens it again.
        if (!cardKeyAddForm().isOpen()) {
            openCardKeyAddWindow();
            ASSERT_TRUE(waitFor([] { return cardKeyAddForm().isReady(); }));
        }
        chooseSoftware(5);
        comboSelectById(field("cards"), 51);
        // The bound is lowered only around this request and restored once the app is idle.
        appSettings().maxReplyBytes = 4096;
        setNextConfirmAnswers({notice(std::string(kCardKeysMayExistText))});
        nextRequest("addAppCardList", [&] {
            service().reply("addAppCardList", reply);
            kit::click(field("oper"));
        });
        ASSERT_TRUE(waitIdle());
        appSettings().maxReplyBytes = kDefaultMaxReplyBytes;
        EXPECT_FALSE(cardKeyAddForm().isOpen());
        EXPECT_FALSE(cardKeysTextShown());
    }

    openCardKeyAddWindow();
    ASSERT_TRUE(waitFor([] { return cardKeyAddForm().isReady(); }));
    chooseSoftware(5);
    comboSelectById(field("cards"), 51);
    // Port 1 on the local host is used as an address the request cannot reach. The network toast
    // shows and the window stays.
    appSettings().apiBaseUrl = "http://127.0.0.1:1/";
    kit::click(field("oper"));
    ASSERT_TRUE(waitFor([] { return currentToast() == "当前网络异常,请稍后再试."; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(cardKeyAddForm().isOpen());
}

TEST_F(CardKeyCreationTest, CardTypesAreOnlyEverThoseOfTheChosenSoftware) {
    // Reinstalls the per-software card-type reply, because the loop replaces it with one fixed
    // body.
    const auto goodTypes = [this] {
        service().replyWith("getAppCardsGroup", [](const standin::RecordedRequest& r) {
            const int app = r.data.value("appid", 0);
            return jsonReply(namedList(app * 10, "卡类" + std::to_string(app) + "-"));
        });
    };
    // A refused list and one that is no JSON both leave "请选择卡类" alone.
    for (const std::string body : {R"({"status":500,"msg":"查询失败"})", "<html>"}) {
        goodTypes();
        chooseSoftware(5);
        ASSERT_EQ(comboItemCount(field("cards")), 3);
        // The next card-type reply is the bad body. Choosing 6 must drop the types of 5 and add
        // none.
        service().reply("getAppCardsGroup", standin::Reply::text(body));
        chooseSoftware(6);
        EXPECT_EQ(captions(field("cards")), (std::vector<std::string>{"请选择卡类"})) << body;
    }
    // Another software chosen while a request holds the loading layer is not asked for: its
    // card types are not there, and neither are those of the software before.
    goodTypes();
    chooseSoftware(5);
    ASSERT_EQ(comboItemCount(field("cards")), 3);
    // Holding the list request keeps the loading layer up while software 6 is picked.
    hold("getAppCardList");
    cardKeyPage().load(0);
    ASSERT_TRUE(waitHeld("getAppCardList"));
    // Counted before the pick and compared after release: no card-type request was sent for 6,
    // even once the layer closed.
    const std::size_t asked = countOf("getAppCardsGroup");
    pick(field("software"), 6);
    EXPECT_EQ(captions(field("cards")), (std::vector<std::string>{"请选择卡类"}));
    release("getAppCardList");
    settleReplies();
    EXPECT_EQ(countOf("getAppCardsGroup"), asked);
    // Choosing "请选择软件" again still asks, for software 0.
    chooseSoftware(0);
    // The request at the count taken after choosing is the one that choice sent, and its "appid"
    // is 0.
    EXPECT_EQ(waitForRequest("getAppCardsGroup", countOf("getAppCardsGroup"))["appid"], 0);
}

}  // namespace
}  // namespace kd::testing
