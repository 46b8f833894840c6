// The home page, the renewal window and the plan purchase window against the stand-in.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/account/home_page.h"
#include "pages/account/plan_window.h"
#include "pages/account/record_pages.h"
#include "pages/account/renew_window.h"
#include "platform/clipboard.h"
#include "platform/shell.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd::testing {
namespace {

using nlohmann::json;

// Holds each address handed to the shell hook. It is a function-local static, so it lasts across
// tests, and SetUp clears it.
std::vector<std::string>& openedUrls() {
    static std::vector<std::string> urls;
    return urls;
}

// The shell-open hook: it records the target and returns true, so the pages act as if the browser
// had opened and no real browser starts.
bool recordOpen(const std::string& target) {
    openedUrls().push_back(target);
    return true;
}

class AccountHomeTest : public ConsoleTest {
protected:
    // The base setup runs first. Then each test starts with no recorded opens and an empty
    // clipboard, so the clipboard and open checks see only what the test itself did.
    void SetUp() override {
        ConsoleTest::SetUp();
        openedUrls().clear();
        platform::setShellOpenHook(recordOpen);
        platform::setClipboardText("");
    }
    // Both windows are closed before the base teardown destroys the main window. The shell hook is
    // reset last, after the base teardown has served every reply still pending.
    void TearDown() override {
        closeRenewWindow();
        closePlanWindow();
        ConsoleTest::TearDown();
        platform::setShellOpenHook(nullptr);
    }
    // Registers the back pages that the home page's buttons lead to. The interface page has only a
    // show routine that sets apiPageShown, which is enough to see that the button reached it.
    void addTestPages() override {
        addPage("back", "主页", "home/dev", homePage());
        addPage("back", "充值记录", "personal/charge", chargeLogPage());
        addPage(
            "back", "调用接口", "system/inlet/api", [] { apiPageShown = true; }, [] {});
    }

    // Shows the home page and waits for both of its replies.
    void showHome() {
        // Waits for both requests to be recorded, then for the loading layer to close, then for
        // events to settle, so every field read afterwards holds the replies.
        homePage().show();
        waitForRequest("getHomeInfo");
        waitForRequest("getHomeList");
        ASSERT_TRUE(waitIdle());
        settle();
    }

    // Finds a home-page element by its name prefixed with "@homeDev:".
    static kit::Handle el(const char* name) { return kit::byName(std::string("@homeDev:") + name); }

    // Counts only the children that are shown, skipping the hidden placeholders in a fixed layout.
    static std::vector<kit::Handle> shownChildren(kit::Handle box) {
        std::vector<kit::Handle> out;
        for (int i = 0; i < kit::childCount(box); ++i) {
            if (kit::isShown(kit::childAt(box, i))) {
                out.push_back(kit::childAt(box, i));
            }
        }
        return out;
    }

    static json feedItems(const char* captionKey, const char* linkKey, int count) {
        json items = json::array();
        for (int i = 1; i <= count; ++i) {
            items.push_back({{captionKey, "条目" + std::to_string(i)},
                             {linkKey, "https://example.cn/" + std::to_string(i)}});
        }
        return items;
    }

    // Static, because the show lambda registered in addTestPages captures nothing. The test that
    // checks it resets it first.
    static inline bool apiPageShown = false;
};

TEST_F(AccountHomeTest, SummaryAndFeedsComeFromTheReplies) {
    // "user" is 9876543210, above 2^32, so its text shows whether the count was cut to 32 bits.
    // "packname" holds markup that must appear as plain text, and the empty "groupQ2" leaves the
    // second group link unset.
    service().reply("getHomeInfo", jsonReply({{"status", 200},
                                              {"msg", "ok"},
                                              {"data",
                                               {{"app", 3},
                                                {"user", 9876543210},  // past 32 bits
                                                {"online", 7},
                                                {"agent", 2},
                                                {"balance", 12.5},
                                                {"packtime", "2027-01-31 00:00:00"},
                                                {"packname", "<b>专业版</b>"},
                                                {"groupQ1", "https://qm.example.cn/g1"},
                                                {"groupQ2", ""}}}}));
    json list = {{"status", 200}, {"msg", "ok"}};
    // Eight rows against six buttons: the first six fill the buttons and rows 7 and 8 are dropped.
    list["webApi"] = feedItems("name", "link", 8);  // the layout holds six buttons
    list["matter"] = feedItems("name", "remarks", 5);
    list["sysmsg"] =
        json::array({{{"name", "https://example.cn/msg"}, {"remarks", "系统维护通知"}}});
    list["referral"] = feedItems("name", "remarks", 2);
    service().reply("getHomeList", jsonReply(list));

    showHome();

    // The summary request carries the session's user name and token that the fixture set.
    const auto info = requestsOf("getHomeInfo").at(0).data;
    EXPECT_EQ(info["user"], "demo");
    EXPECT_EQ(info["token"], "tok-1");
    EXPECT_EQ(kit::text(el("app")), "3");
    EXPECT_EQ(kit::text(el("user")), "9876543210");
    EXPECT_EQ(kit::text(el("online")), "7");
    EXPECT_EQ(kit::text(el("agent")), "2");
    // 12.5 is shown with exactly two decimals.
    EXPECT_EQ(kit::text(el("balance")), "12.50");
    EXPECT_EQ(kit::text(el("packTime")), "2027-01-31 00:00:00");
    EXPECT_EQ(kit::text(el("packName")), "<b>专业版</b>");
    EXPECT_EQ(kit::property(el("qq1"), "link"), "https://qm.example.cn/g1");

    const auto api = shownChildren(el("webApi"));
    ASSERT_EQ(api.size(), 6u);
    EXPECT_EQ(kit::text(api[0]), "条目1");
    EXPECT_EQ(kit::text(api[5]), "条目6");
    // The sixth button's link property holds its row's "link".
    EXPECT_EQ(kit::property(api[5], "link"), "https://example.cn/6");

    // Notices alternate between the two columns, in reply order.
    ASSERT_EQ(kit::childCount(el("matter1")), 3);
    // Five notices alternate between the columns: rows 1, 3 and 5 go to matter1 and rows 2 and 4
    // go to matter2. So matter1's third item is 条目5 and matter2's first is 条目2.
    ASSERT_EQ(kit::childCount(el("matter2")), 2);
    EXPECT_EQ(kit::text(kit::childAt(kit::childAt(el("matter1"), 2), 0)), "条目5");
    EXPECT_EQ(kit::text(kit::childAt(kit::childAt(el("matter2"), 0), 0)), "条目2");

    // A system message shows its "remarks" and links to its "name".
    ASSERT_EQ(kit::childCount(el("msg")), 1);
    const kit::Handle msgItem = kit::childAt(el("msg"), 0);
    EXPECT_EQ(kit::text(kit::childById(msgItem, 1)), "系统维护通知");
    EXPECT_EQ(kit::property(kit::childById(msgItem, 1), "link"), "https://example.cn/msg");
    // The item's child with id 2 stays hidden for a system message.
    EXPECT_FALSE(kit::isShown(kit::childById(msgItem, 2)));
    // A recommendation shows its "name" and links to its "remarks".
    ASSERT_EQ(kit::childCount(el("recommend")), 2);
    // The reverse of system messages: the second row's label is its "name", 条目2, and its link is
    // its "remarks".
    const kit::Handle referral = kit::childById(kit::childAt(el("recommend"), 1), 1);
    EXPECT_EQ(kit::text(referral), "条目2");
    EXPECT_EQ(kit::property(referral, "link"), "https://example.cn/2");
}

TEST_F(AccountHomeTest, AFailedFeedListShowsItsMessage) {
    // With status 500 on the list, its "msg" becomes the toast and no message row is built.
    service().reply("getHomeList", jsonReply({{"status", 500}, {"msg", "公告获取失败"}}));
    homePage().show();
    waitForRequest("getHomeList");
    ASSERT_TRUE(waitFor([] { return currentToast() == "公告获取失败"; }));
    EXPECT_EQ(kit::childCount(el("msg")), 0);
}

TEST_F(AccountHomeTest, MissingFieldsShowZeroes) {
    // An empty "data" object: each count falls back to "0", and the balance to "0.00".
    service().reply("getHomeInfo",
                    jsonReply({{"status", 200}, {"msg", "ok"}, {"data", json::object()}}));
    showHome();
    EXPECT_EQ(kit::text(el("app")), "0");
    EXPECT_EQ(kit::text(el("balance")), "0.00");
}

TEST_F(AccountHomeTest, TheSummaryShowsDashesUntilItsReplyIsIn) {
    service().reply("getHomeInfo", jsonReply({{"status", 200}, {"data", {{"app", 3}}}}));
    // The summary reply is kept back, so the test can look at the page before the reply is in.
    hold("getHomeInfo");
    homePage().show();
    ASSERT_TRUE(waitHeld("getHomeInfo"));
    // Every summary field shows "--" while its reply is still on the way.
    for (const char* name : {"app", "user", "online", "agent", "balance", "packTime"}) {
        EXPECT_EQ(kit::text(el(name)), "--") << name;
    }
    release("getHomeInfo");
    // After the release, the one field the reply set turns from "--" to "3".
    ASSERT_TRUE(waitFor([] { return kit::text(el("app")) == "3"; }));
}

// Titles, names and amounts of any length: the page keeps to the window, a title that does
// not fit ends in "…" with the whole title as its tooltip.
TEST_F(AccountHomeTest, LongTextsNeverWidenThePage) {
    // The window is set to 1024x768, the size these layout checks assume.
    kit::setSize(mainWindow(), 1024, 768);
    const std::string title(200, 'T');
    const std::string megabyte(1'000'000, 'M');
    // A balance of 1e308 and a megabyte plan name and end time, to check that huge values widen
    // nothing.
    service().reply(
        "getHomeInfo",
        jsonReply(
            {{"status", 200},
             {"data", {{"balance", 1e308}, {"packname", megabyte}, {"packtime", megabyte}}}}));
    json list = {{"status", 200}, {"msg", "ok"}};
    // The three notices alternate: the 200-character title and the short one go to matter1 as
    // children 0 and 1, and the megabyte title goes to matter2 as child 0.
    list["matter"] =
        json::array({{{"name", title}, {"remarks", "https://example.cn/1"}},
                     {{"name", megabyte}, {"remarks", "https://example.cn/2"}},
                     {{"name", "新版控制台已发布"}, {"remarks", "https://example.cn/3"}}});
    list["sysmsg"] = json::array({{{"name", "https://example.cn/m"}, {"remarks", title}}});
    service().reply("getHomeList", jsonReply(list));
    showHome();
    // Forces a layout pass at the set size before any rectangle is measured.
    kit::adjustLayout(mainWindow());
    kit::processEvents();

    const kit::Rect window = kit::windowClientRect(kit::byName("@main:body"));
    // Every checked element's right edge must stay within the body's client area.
    EXPECT_LE(kit::windowClientRect(el("content")).right, window.right);
    for (const char* name : {"balance", "packName", "packTime", "msg", "matter1"}) {
        EXPECT_LE(kit::windowClientRect(el(name)).right, window.right) << name;
    }
    const kit::Handle notice = kit::childAt(kit::childAt(el("matter1"), 0), 0);
    // The label still holds the whole title; only its display is cut.
    EXPECT_EQ(kit::text(notice), title);
    const kit::Handle shortTitle = kit::childAt(kit::childAt(el("matter1"), 1), 0);
    EXPECT_EQ(kit::toolTip(shortTitle), "") << "a title with room is shown whole";
    EXPECT_EQ(kit::toolTip(notice), title);
    // The megabyte title's tooltip keeps only the start of the text, at most about 1000 bytes,
    // never the whole megabyte.
    EXPECT_LE(kit::toolTip(kit::childAt(kit::childAt(el("matter2"), 0), 0)).size(), 1010u);
    // The plan name's text keeps all million bytes, although what is drawn is cut.
    EXPECT_EQ(kit::text(el("packName")), megabyte) << "kept whole behind the cut";
}

// At 1024x768 a usual plan name and end time fit their room, so neither gets a tooltip.
TEST_F(AccountHomeTest, AtTheSmallestWindowAUsualPlanAndItsEndShowWhole) {
    kit::setSize(mainWindow(), 1024, 768);
    service().reply(
        "getHomeInfo",
        jsonReply({{"status", 200},
                   {"data", {{"packname", "专业版"}, {"packtime", "2027-06-30 23:59:59"}}}}));
    showHome();
    kit::adjustLayout(mainWindow());
    kit::processEvents();
    for (const char* name : {"packName", "packTime"}) {
        EXPECT_EQ(kit::toolTip(el(name)), "") << name << " is cut";
    }
}

TEST_F(AccountHomeTest, LinksReachTheBrowserOnlyAsWebAddresses) {
    // One group link has a non-web scheme and the second is empty.
    service().reply("getHomeInfo",
                    jsonReply({{"status", 200},
                               {"data", {{"groupQ1", "tencent://group/?id=1"}, {"groupQ2", ""}}}}));
    json list = {{"status", 200}};
    // The web-API feed gets one link with a non-web scheme and one web address.
    list["webApi"] = json::array({{{"name", "ftp"}, {"link", "ftp://files.example.cn/a"}},
                                  {{"name", "web"}, {"link", "https://api.example.cn/"}}});
    // Three notices: an upper-case scheme, a web address and a text that only begins with "http".
    // After alternating, the first and third land in matter1 and the second in matter2.
    list["matter"] = json::array({{{"name", "upper"}, {"remarks", "HTTP://example.cn/x"}},
                                  {{"name", "web"}, {"remarks", "https://example.cn/y"}},
                                  {{"name", "http-ish"}, {"remarks", "httpfoo"}}});
    // System messages follow the feed rule, not the web-API one: a link that is no "http" one
    // does nothing.
    list["sysmsg"] = json::array({{{"name", "ftp://files.example.cn/m"}, {"remarks", "ftp"}},
                                  {{"name", "https://example.cn/m"}, {"remarks", "web"}}});
    service().reply("getHomeList", jsonReply(list));
    showHome();

    // Each case names the element clicked, what the clipboard should hold afterwards, and whether
    // the shell hook should have been called.
    struct Case {
        kit::Handle element;
        std::string copied;  // "" : the click does nothing
        bool opened;
    };
    const auto api = shownChildren(el("webApi"));
    ASSERT_EQ(api.size(), 2u);
    auto matter = [](const char* column, int i) {
        return kit::childAt(kit::childAt(el(column), i), 0);
    };
    const Case cases[] = {
        {api[0], "ftp://files.example.cn/a", false},  // copied, never opened
        {api[1], "https://api.example.cn/", true},
        {matter("matter2", 0), "https://example.cn/y", true},
        {matter("matter1", 0), "", false},         // upper-case HTTP: nothing
        {matter("matter1", 1), "httpfoo", false},  // begins with http, not an address
        {kit::childById(kit::childAt(el("msg"), 0), 1), "", false},
        {kit::childById(kit::childAt(el("msg"), 1), 1), "https://example.cn/m", true},
        {el("qq1"), "tencent://group/?id=1", false},
        {el("qq2"), "", false},  // empty group link: nothing
    };
    for (const Case& c : cases) {
        // "-" in the clipboard marks "nothing copied": a click that copies replaces it, and a
        // click that does nothing leaves it.
        platform::setClipboardText("-");
        openedUrls().clear();
        kit::click(c.element);
        EXPECT_EQ(platform::clipboardText(), c.copied.empty() ? "-" : c.copied) << c.copied;
        EXPECT_EQ(openedUrls().size(), c.opened ? 1u : 0u) << c.copied;
        // The copy notice is checked only for clicks that copied something.
        if (!c.copied.empty()) {
            EXPECT_EQ(currentToast(),
                      "已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
        }
    }
}

TEST_F(AccountHomeTest, CommandButtonsOpenTheirTargets) {
    showHome();
    apiPageShown = false;
    // Each window command is seen to have opened its window by finding that window's "oper"
    // element.
    kit::click(el("rene"));
    EXPECT_NE(kit::byName("@homeRenew:oper"), 0);
    closeRenewWindow();
    kit::click(el("pack"));
    EXPECT_NE(kit::byName("@homePack:oper"), 0);
    // The plan window opens with a request of its own, so its loading layer must close before the
    // window is closed.
    ASSERT_TRUE(waitIdle());
    closePlanWindow();
    kit::click(el("api"));
    EXPECT_TRUE(apiPageShown);
    // Going to another back page removes the home body, so its element can no longer be found.
    EXPECT_EQ(kit::findByName("@homeDev:body"), 0);  // the home page was left

    // Home is shown again, because the interface click left it.
    showHome();
    kit::click(el("renewLog"));
    EXPECT_TRUE(chargeLogPage().isShown());
    EXPECT_EQ(kit::findByName("@homeDev:body"), 0);
    ASSERT_TRUE(waitIdle());
}

TEST_F(AccountHomeTest, AButtonWhosePageDoesNotExistIsHidden) {
    showHome();
    EXPECT_TRUE(kit::isShown(el("api")));
    // Home is left before the table is rebuilt, so the next show starts from nothing.
    homePage().leave();
    // The same page in an installation whose table has no interface page yet.
    clearPageTable();
    addPage("back", "主页", "home/dev", homePage());
    // An entry with no routines counts as a page that does not exist, so its button is hidden
    // while the other buttons stay.
    addPage("back", "调用接口", "system/inlet/api", nullptr, nullptr);  // a menu entry only
    showHome();
    EXPECT_FALSE(kit::isShown(el("api")));
    EXPECT_TRUE(kit::isShown(el("pack")));
}

TEST_F(AccountHomeTest, SessionEndOnTheSummaryLeavesThePage) {
    // Status 1001 ends the session: its message is shown as a toast, the token is cleared, and the
    // home body is removed.
    service().reply("getHomeInfo", jsonReply({{"status", 1001}, {"msg", "登录已失效"}}));
    homePage().show();
    ASSERT_TRUE(waitFor([] { return currentToast() == "登录已失效"; }));
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(session().token, "");
    EXPECT_EQ(kit::findByName("@homeDev:body"), 0);
}

TEST_F(AccountHomeTest, ASummaryAfterThePageWasLeftOnlyClosesTheLoadingLayer) {
    service().reply("getHomeInfo", jsonReply({{"status", 200}, {"data", {{"app", 9}}}}));
    hold("getHomeInfo");
    homePage().show();
    ASSERT_TRUE(waitHeld("getHomeInfo"));
    // The handle is taken before leaving, so the test can show later that the element was
    // destroyed and the late reply touched nothing.
    const kit::Handle oldApp = el("app");
    homePage().leave();
    // The loading layer stays after the page is gone, until the held reply arrives.
    EXPECT_TRUE(isLoading());
    release("getHomeInfo");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(kit::isLive(oldApp));
    EXPECT_EQ(currentToast(), "");
}

// Shown while another request holds the loading layer, the page asks for its summary once
// that layer has gone; a page left meanwhile asks nothing.
TEST_F(AccountHomeTest, ASummarySkippedForAnotherRequestsLayerIsAskedAfterIt) {
    // A ticket that stands for another request holds the loading layer.
    std::optional<LoadingTicket> ticket = openLoading();
    ASSERT_TRUE(ticket.has_value());
    homePage().show();
    waitForRequest("getHomeList");
    // While that layer is held, only the feed list is asked for, and the summary waits.
    EXPECT_EQ(countOf("getHomeInfo"), 0u);
    closeLoading(*ticket);
    waitForRequest("getHomeInfo");
    ASSERT_TRUE(waitIdle());

    // Second round: the page is left before the ticket closes, so the count stays at the one
    // summary request from the first round.
    ticket = openLoading();
    homePage().show();
    homePage().leave();
    closeLoading(*ticket);
    settle();
    EXPECT_EQ(countOf("getHomeInfo"), 1u);
}

TEST_F(AccountHomeTest, AReplyThatIsNotJsonShowsTheNetworkToast) {
    // A default reply whose body is an HTML page: parsing it as JSON fails, and the network toast
    // is shown.
    standin::Reply broken;
    broken.body = "<html>502</html>";
    service().reply("getHomeInfo", broken);
    homePage().show();
    ASSERT_TRUE(waitFor([] { return currentToast() == "当前网络异常,请稍后再试."; }));
    EXPECT_TRUE(waitIdle());
}

// --- renewal window -------------------------------------------------------------------------

class AccountRenewTest : public AccountHomeTest {
protected:
    // Same lookup as the home page's but with the "@homeRenew:" prefix; within these tests it
    // hides the base el.
    static kit::Handle el(const char* name) {
        return kit::byName(std::string("@homeRenew:") + name);
    }
    // Finds the choice with the given child id inside a group of the renew layout.
    static kit::Handle child(const char* group, int id) { return kit::childById(el(group), id); }
};

TEST_F(AccountRenewTest, SendsTheCheckedTypeAndAmount) {
    struct Case {
        int type;
        int price;
        double money;
    };
    // Each case is {type, price id, amount}: price id 8 gives 2000, 1 gives 10 and 5 gives 300,
    // matching renewAmountForPriceId.
    const Case cases[] = {{2, 8, 2000}, {1, 1, 10}, {1, 5, 300}};
    // Every attempt is refused with status 500, so the window stays open for the next case.
    service().reply("addHomeRenew", jsonReply({{"status", 500}, {"msg", "渠道维护中"}}));
    std::size_t sent = 0;
    for (const Case& c : cases) {
        openRenewWindow();
        kit::click(child("type", c.type));
        kit::click(child("price", c.price));
        kit::click(el("oper"));
        // `sent` counts this test's renewal requests, so each case waits for its own request: the
        // first, then the second, then the third.
        const auto request = waitForRequest("addHomeRenew", ++sent);
        EXPECT_EQ(request["data"]["type"], c.type);
        EXPECT_DOUBLE_EQ(request["data"]["money"].get<double>(), c.money);
        ASSERT_TRUE(waitIdle());
        // A refusal leaves the window open for another try.
        EXPECT_EQ(currentToast(), "渠道维护中");
        EXPECT_NE(el("oper"), 0);
    }
}

// A window whose layout checks nothing at first.
class AccountRenewUncheckedTest : public AccountRenewTest {
protected:
    // Removes every ` checked="true"` (15 characters with the leading space) from the real layout.
    // It then points the views at a copy holding that layout before any window opens.
    void SetUp() override {
        AccountRenewTest::SetUp();
        std::string layout = viewText("homeRenew.xml");
        for (std::size_t at; (at = layout.find(" checked=\"true\"")) != std::string::npos;) {
            layout.erase(at, 15);
        }
        useViews({{"homeRenew.xml", layout}});
    }
};

TEST_F(AccountRenewUncheckedTest, NoTypeIsSentAsZero) {
    openRenewWindow();
    kit::click(child("price", 4));
    kit::click(el("oper"));
    const auto request = waitForRequest("addHomeRenew");
    // With no type checked, the type is sent as 0, while the checked price id 4 still gives 100.
    EXPECT_EQ(request["data"]["type"], 0);
    EXPECT_DOUBLE_EQ(request["data"]["money"].get<double>(), 100);
    ASSERT_TRUE(waitIdle());
}

TEST_F(AccountRenewUncheckedTest, NoAmountIsRefusedLocally) {
    openRenewWindow();
    ASSERT_NE(el("oper"), 0);
    kit::click(child("type", 1));
    kit::click(el("oper"));
    // With no price checked, the amount is 0 and fails the local 10–5000 check. The toast comes at
    // once, nothing is sent, and the window stays open.
    EXPECT_EQ(currentToast(), "充值金额一次性不能小于10元或大于5000元.");
    settle();
    EXPECT_TRUE(requestsOf("addHomeRenew").empty());
    EXPECT_NE(el("oper"), 0);
}

TEST_F(AccountRenewTest, SuccessHandsOverThePaymentAddressAndCloses) {
    // The reply's "data" is the payment address.
    service().reply("addHomeRenew", jsonReply({{"status", 200},
                                               {"msg", "订单已创建."},
                                               {"data", "https://pay.example.cn/o/1"}}));
    openRenewWindow();
    kit::click(el("oper"));
    waitForRequest("addHomeRenew");
    ASSERT_TRUE(waitIdle());
    // The reply's message and the copy notice are joined by one space. The address is copied,
    // opened exactly once, and the window closes.
    EXPECT_EQ(currentToast(),
              "订单已创建. 已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
    EXPECT_EQ(platform::clipboardText(), "https://pay.example.cn/o/1");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"https://pay.example.cn/o/1"});
    EXPECT_EQ(kit::findByName("@homeRenew:oper"), 0);
}

TEST_F(AccountRenewTest, NeedsRechargeShowsTheRechargeRecords) {
    // Status -301 closes the window and shows the charge records page, which then asks for its own
    // log.
    service().reply("addHomeRenew", jsonReply({{"status", -301}, {"msg", "请先处理未支付订单"}}));
    openRenewWindow();
    kit::click(el("oper"));
    waitForRequest("addHomeRenew");
    ASSERT_TRUE(waitFor([] { return kit::findByName("@chargeSlist:list") != 0; }));
    EXPECT_EQ(kit::findByName("@homeRenew:oper"), 0);
    waitForRequest("getChargeLog");
    EXPECT_TRUE(waitIdle());
}

TEST_F(AccountRenewTest, ASecondClickWhileSendingSendsNothing) {
    service().reply("addHomeRenew", jsonReply({{"status", 500}, {"msg", "x"}}));
    // The first request is held, so the second click comes while it is still on its way.
    hold("addHomeRenew");
    openRenewWindow();
    kit::click(el("oper"));
    ASSERT_TRUE(waitHeld("addHomeRenew"));
    kit::click(el("oper"));
    release("addHomeRenew");
    ASSERT_TRUE(waitIdle());
    // The service workers must have finished before counting, so that a second request, if one
    // were made, would already be recorded.
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(requestsOf("addHomeRenew").size(), 1u);
}

// The service took the order and closed without a word, on a connection the page's earlier
// requests left open: the order is not sent a second time, the notice says that it may exist
// and where to look, and the window has closed. An order that never reached the service keeps
// the network toast and the window.
TEST_F(AccountRenewTest, ALostRenewalReplyIsSentOnceAndSaysTheOrderMayExist) {
    // The counter is shared and atomic because the handler is called from the service's side. The
    // first call drops the connection without a reply, and any later call answers with an address.
    auto calls = std::make_shared<std::atomic<int>>(0);
    service().replyWith("addHomeRenew", [calls](const standin::RecordedRequest&) {
        return ++*calls == 1 ? standin::Reply::dropped()
                             : jsonReply({{"status", 200}, {"data", "https://pay.example.cn/o/2"}});
    });
    // The home page's requests go first, so the renewal uses a connection they left open, as the
    // scenario above describes.
    homePage().show();
    ASSERT_TRUE(waitIdle());
    openRenewWindow();
    // Queues the answer for the notice the page is expected to show about a possibly created
    // order.
    setNextConfirmAnswers({notice("充值订单可能已经创建,请到\"充值记录\"中查看,勿重复创建.")});
    kit::click(el("oper"));
    waitForRecord("addHomeRenew");
    ASSERT_TRUE(waitIdle());
    // Only one renewal request is recorded, so the dropped one was not sent again. No address was
    // opened, and the window has closed.
    EXPECT_EQ(requestsOf("addHomeRenew").size(), 1u);
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_EQ(kit::findByName("@homeRenew:oper"), 0);

    appSettings().apiBaseUrl = "http://127.0.0.1:1/";
    openRenewWindow();
    kit::click(el("oper"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(currentToast(), "当前网络异常,请稍后再试.");
    EXPECT_NE(el("oper"), 0);  // the window stays for another try
}

// --- plan purchase window ---------------------------------------------------------------------

class AccountPlanTest : public AccountHomeTest {
protected:
    static kit::Handle el(const char* name) {
        return kit::byName(std::string("@homePack:") + name);
    }
    static kit::Handle planChild(int i) { return kit::childAt(el("pack"), i); }

    // Scripts `count` plans with ids 11 upward, names 套餐N and prices 99·N. The user's price of 20
    // is shown as "20.00".
    void scriptPlans(int count) {
        json plans = json::array();
        for (int i = 1; i <= count; ++i) {
            plans.push_back({{"id", 10 + i},
                             {"name", "套餐" + std::to_string(i)},
                             {"price", 99 * i},
                             {"remarks", "说明" + std::to_string(i)}});
        }
        service().reply("getHomePack", jsonReply({{"status", 200},
                                                  {"user",
                                                   {{"id", "8"},
                                                    {"user", "demo"},
                                                    {"price", 20},
                                                    {"packname", "基础版"},
                                                    {"packtime", "2027-02-01"}}},
                                                  {"data", plans}}));
    }
    // Prices name the plan and term they were asked for.
    void scriptPrices() {
        // Builds each reply from its own request: the price is id·100 + term, so plan 11 with term
        // 1 gives 1101. "time" and "pack" carry the id, so a shown value tells which request it
        // answers.
        service().replyWith("getHomePrice", [](const standin::RecordedRequest& r) {
            const long long id = r.data["data"]["id"].get<long long>();
            const int term = r.data["data"]["time"].get<int>();
            return jsonReply({{"status", 200},
                              {"price", id * 100 + term},
                              {"time", "到期" + std::to_string(id)},
                              {"remarks", "r"},
                              {"pack", "p" + std::to_string(id)}},
                             std::chrono::milliseconds(0));
        });
    }
};

TEST_F(AccountPlanTest, PlansFillTheFirstChildrenAndTheFirstIsPriced) {
    scriptPlans(3);
    scriptPrices();
    openPlanWindow();
    const auto price = waitForRequest("getHomePrice");
    // "到期11" means the reply for plan 11 has been shown.
    ASSERT_TRUE(waitFor([] { return kit::text(el("outTime")) == "到期11"; }));
    EXPECT_EQ(kit::text(el("user")), "demo");
    EXPECT_EQ(kit::text(el("price")), "20.00");
    // Six plan buttons: with three plans only the first three are shown.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kit::isShown(planChild(i)), i < 3) << i;
    }
    EXPECT_EQ(kit::text(planChild(2)), "套餐3");
    EXPECT_TRUE(kit::isChecked(planChild(0)));
    EXPECT_EQ(price["data"]["id"], 11);
    EXPECT_EQ(price["data"]["time"], 1);
    EXPECT_EQ(kit::text(el("cost")), "1101.00");
    // Each plan button stands for its plan's id.
    kit::click(planChild(2));
    // The third button stands for plan 13.
    EXPECT_EQ(waitForRequest("getHomePrice", 2)["data"]["id"], 13);
    ASSERT_TRUE(waitIdle());
}

// Until its price has come, the first plan shows its own price and remarks.
TEST_F(AccountPlanTest, TheFirstPlanShowsItsOwnPriceUntilThePriceComes) {
    scriptPlans(2);
    scriptPrices();
    hold("getHomePrice");
    openPlanWindow();
    ASSERT_TRUE(waitHeld("getHomePrice"));
    // While the price is held, the first plan's own price, 99, and its remarks fill "cost" and
    // "show".
    EXPECT_EQ(kit::text(el("cost")), "99.00");
    EXPECT_EQ(kit::text(el("show")), "说明1");
    release("getHomePrice");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(kit::text(el("cost")), "1101.00");
}

TEST_F(AccountPlanTest, SurplusPlansAreNotShown) {
    scriptPlans(8);
    openPlanWindow();
    waitForRequest("getHomePrice");
    ASSERT_TRUE(waitIdle());
    // With eight plans, the box keeps six children, and the sixth holds 套餐6.
    EXPECT_EQ(kit::childCount(el("pack")), 6);
    EXPECT_EQ(kit::text(planChild(5)), "套餐6");
}

TEST_F(AccountPlanTest, AnEarlierChoicesPriceIsDropped) {
    scriptPlans(3);
    scriptPrices();
    hold("getHomePrice");
    openPlanWindow();
    ASSERT_TRUE(waitHeld("getHomePrice"));  // plan 11, held
    // While it is on its way the developer picks plan 12 and the 3-month term.
    kit::click(planChild(1));
    // Plan 12 and the term with child id 3 are chosen while the reply for plan 11 with term 1 is
    // held.
    kit::click(kit::childById(el("time"), 3));
    release("getHomePrice");
    waitForRequest("getHomePrice", 2);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    const auto prices = requestsOf("getHomePrice");
    EXPECT_EQ(prices.back().data["data"]["id"], 12);
    EXPECT_EQ(prices.back().data["data"]["time"], 3);
    // 12·100 + 3 = 1203 and "p12" are shown: the released reply for the earlier choice was
    // dropped.
    EXPECT_EQ(kit::text(el("cost")), "1203.00");
    EXPECT_EQ(kit::text(el("show")), "p12");
}

TEST_F(AccountPlanTest, PurchaseNeedsTheAgreement) {
    scriptPlans(1);
    scriptPrices();
    openPlanWindow();
    waitForRequest("getHomePrice");
    ASSERT_TRUE(waitIdle());
    kit::click(el("oper"));
    // Buying without the agreement box checked only shows a toast. The box is then toggled twice,
    // so it ends unchecked again.
    EXPECT_EQ(currentToast(), "请您认真查看<Vexora网络验证服务协议>并同意");
    kit::click(el("checkClause"));
    EXPECT_TRUE(kit::isChecked(el("checkClause")));
    kit::click(el("checkClause"));
    EXPECT_FALSE(kit::isChecked(el("checkClause")));
    settle();
    EXPECT_TRUE(requestsOf("addHomepack").empty());
}

TEST_F(AccountPlanTest, PurchaseAnsweredNeedsRechargeOpensTheRenewalWindow) {
    scriptPlans(2);
    scriptPrices();
    // A purchase answered with -301 shows its message, closes the plan window and opens the
    // renewal window.
    service().reply("addHomepack", jsonReply({{"status", -301}, {"msg", "余额不足,请先充值"}}));
    openPlanWindow();
    waitForRequest("getHomePrice");
    ASSERT_TRUE(waitIdle());
    kit::click(el("checkClause"));
    kit::click(el("oper"));
    const auto buy = waitForRequest("addHomepack");
    EXPECT_EQ(buy["data"]["id"], 11);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "余额不足,请先充值");
    EXPECT_NE(kit::byName("@homeRenew:oper"), 0);
    EXPECT_EQ(kit::findByName("@homePack:oper"), 0);
}

// A purchase, and one whose reply comes too late (it may have been made: the notice says where
// to look), both refresh the summary and close the window, so the same click buys nothing more.
TEST_F(AccountPlanTest, APurchaseRefreshesTheSummaryAlsoWhenItsReplyIsLate) {
    // The same steps run twice: first with the purchase answered, then with its reply too late.
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "answered");
        scriptPlans(1);
        scriptPrices();
        service().reply("addHomepack", jsonReply({{"status", 200}, {"msg", "购买成功"}}));
        showHome();
        openPlanWindow();
        // In the late pass the plan window is opened a second time, so its price is the second
        // request.
        waitForRequest("getHomePrice", late ? 2 : 1);
        ASSERT_TRUE(waitIdle());
        kit::click(el("checkClause"));
        if (late) {
            // A 300 ms deadline and a held reply make the purchase time out. The queued answer is
            // for the notice the page shows.
            appSettings().replyDeadline = std::chrono::milliseconds(300);
            hold("addHomepack");
            setNextConfirmAnswers(
                {notice("套餐可能已经购买,请在主页或\"消费记录\"中查看,勿重复购买.")});
        }
        // The summary count is taken before the click, so the refresh shows up as one more
        // request.
        const std::size_t summaries = countOf("getHomeInfo");
        kit::click(el("oper"));
        // In the late pass, the purchase count of 2 includes the one from the first pass.
        waitForRecord("addHomepack", late ? 2 : 1);
        // The short deadline was for the purchase only, not for the summary's reload.
        appSettings().replyDeadline = kDefaultReplyDeadline;
        waitForRequest("getHomeInfo", summaries + 1);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(kit::findByName("@homePack:oper"), 0);
        EXPECT_EQ(countOf("addHomepack"), late ? 2u : 1u);
    }
    // The late pass's purchase is still held; releasing it lets the teardown finish.
    release("addHomepack");
}

// "buy" is off until the checked plan and term have their price: a failed price buys nothing.
TEST_F(AccountPlanTest, BuyIsOffUntilTheCheckedChoiceHasItsPrice) {
    scriptPlans(2);
    // The price reply fails, so "buy" stays off before and after it arrives, and clicking it sends
    // nothing.
    service().reply("getHomePrice", jsonReply({{"status", 500}, {"msg", "价格获取失败"}}));
    hold("getHomePrice");
    openPlanWindow();
    ASSERT_TRUE(waitHeld("getHomePrice"));
    EXPECT_FALSE(kit::isEnabled(el("oper"))) << "no price yet";
    release("getHomePrice");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "价格获取失败");
    kit::click(el("checkClause"));
    kit::click(el("oper"));
    EXPECT_FALSE(kit::isEnabled(el("oper")));
    settle();
    EXPECT_EQ(countOf("addHomepack"), 0u);

    // Once prices answer, choosing plan 12 prices it and turns "buy" on, and the purchase is sent
    // with id 12.
    scriptPrices();
    kit::click(planChild(1));
    waitForRequest("getHomePrice", 2);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(kit::isEnabled(el("oper")));
    service().reply("addHomepack", jsonReply({{"status", 500}, {"msg", "购买失败"}}));
    kit::click(el("oper"));
    EXPECT_EQ(waitForRequest("addHomepack")["data"]["id"], 12);
    ASSERT_TRUE(waitIdle());
}

// Rows that are no objects are no plans; a plan whose id is null or no number is not offered
// (never priced or bought as id 0); ids are 64-bit.
TEST_F(AccountPlanTest, OnlyObjectRowsWithAReadableIdAreOffered) {
    // Eight rows: four are not objects, one has the id "abc", one a null id, one a 64-bit number
    // and one the numeric string "12". Only the last two are offered, in order, and a toast
    // reports the unreadable rows.
    const json plans = json::array({nullptr,
                                    5,
                                    "行",
                                    json::array({1}),
                                    {{"id", "abc"}, {"name", "坏"}, {"price", 1}},
                                    {{"id", nullptr}, {"name", "空"}, {"price", 1}},
                                    {{"id", 9876543210LL}, {"name", "大"}, {"price", 2}},
                                    {{"id", "12"}, {"name", "文"}, {"price", 3}}});
    service().reply("getHomePack",
                    jsonReply({{"status", 200}, {"user", {{"id", "8"}}}, {"data", plans}}));
    scriptPrices();
    openPlanWindow();
    const auto price = waitForRequest("getHomePrice");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), kUnreadablePlanText);
    EXPECT_EQ(price["data"]["id"], 9876543210LL);
    EXPECT_EQ(kit::text(planChild(0)), "大");
    EXPECT_EQ(kit::text(planChild(1)), "文");
    // Only two plans are offered, so the third button stays hidden.
    EXPECT_FALSE(kit::isShown(planChild(2)));
    kit::click(planChild(1));
    EXPECT_EQ(waitForRequest("getHomePrice", 2)["data"]["id"], 12);
    ASSERT_TRUE(waitIdle());
}

// The session's windows go with it: none stays over the login page.
TEST_F(AccountPlanTest, AnEndedSessionClosesTheWindow) {
    scriptPlans(1);
    scriptPrices();
    service().reply("addHomepack", jsonReply({{"status", 1001}, {"msg", "登录已失效"}}));
    // Both windows are open when the purchase ends the session, and both must close.
    openPlanWindow();
    openRenewWindow();
    waitForRequest("getHomePrice");
    ASSERT_TRUE(waitIdle());
    kit::click(el("checkClause"));
    kit::click(el("oper"));
    waitForRequest("addHomepack");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "登录已失效");
    EXPECT_EQ(session().token, "");
    EXPECT_EQ(kit::findByName("@homePack:oper"), 0);
    EXPECT_EQ(kit::findByName("@homeRenew:oper"), 0);
}

// Replies no service should send: texts of a megabyte (ASCII without a break, and Chinese), an
// amount of 1e308, megabyte messages. The window keeps inside a 1024x768 main window with its
// buy button in reach, the texts are cut with the whole kept behind the cut (and short ones
// shown whole), no price is asked for plan 0, and the window answers the next click.
TEST_F(AccountPlanTest, HostileRepliesLeaveTheWindowInsideTheMainWindowAndUsable) {
    kit::setSize(mainWindow(), 1024, 768);
    const std::string mega(1'000'000, 'w');
    std::string megaCjk;
    // 333,334 copies of a three-byte UTF-8 character make just over a megabyte.
    for (int i = 0; i < 333'334; ++i) {
        megaCjk += "长";
    }
    // Builds a plans reply with six rows and every user field set to `text` and `amount`.
    auto plans = [](const std::string& text, double amount = 1e308) {
        json rows = json::array();
        for (int i = 1; i <= 6; ++i) {
            rows.push_back({{"id", 10 + i}, {"name", text}, {"price", amount}, {"remarks", text}});
        }
        return json({{"status", 200},
                     {"user",
                      {{"id", text},
                       {"user", text},
                       {"price", amount},
                       {"packname", text},
                       {"packtime", text}}},
                     {"data", rows}});
    };
    // Builds a price reply with every text field set to `text`.
    auto price = [](const std::string& text, double amount = 1e308) {
        return json({{"status", 200},
                     {"price", amount},
                     {"time", text},
                     {"remarks", text},
                     {"pack", text}});
    };
    // A refusal with a megabyte message; its toast is cut to 300 characters plus "…".
    const json megaMessage = {{"status", 500}, {"msg", mega}};
    const std::string cutToast = std::string(300, 'w') + "…";
    struct Case {
        const char* what;
        json plans;
        json price;
        std::string toast;
        std::string plan;  // the first plan's name, kept whole
    };
    // An empty `plan` means no plan is offered, which is the case when the plans reply itself
    // fails.
    const std::vector<Case> cases = {
        {"megabyte texts without a break", plans(mega), price(mega), "", mega},
        {"megabyte Chinese texts", plans(megaCjk), price(megaCjk), "", megaCjk},
        {"a megabyte message for the price", plans("套餐"), megaMessage, cutToast, "套餐"},
        {"a megabyte message for the plans", megaMessage, price("p"), cutToast, ""},
        {"short texts", plans("10086", 56.5), price("2027-06-30", 29), "", "10086"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows empty tips before each case, so the toast compared later belongs to this case.
        showTips("");
        service().reply("getHomePack", jsonReply(c.plans));
        service().reply("getHomePrice", jsonReply(c.price));
        // The price count before this case, so the waits below count from it.
        const std::size_t prices = countOf("getHomePrice");
        openPlanWindow();
        const std::size_t plansOffered = c.plan.empty() ? 0 : 1;
        // The plans are asked for once per case, so the nth case waits for the nth request: the
        // case's index plus one.
        waitForRequest("getHomePack", &c - cases.data() + 1);
        if (plansOffered > 0) {
            waitForRequest("getHomePrice", prices + 1);
        }
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
        settle();
        EXPECT_EQ(currentToast(), c.toast);
        kit::adjustLayout(mainWindow());
        kit::processEvents();

        const kit::Rect window = kit::windowClientRect(mainWindow());
        // Every shown part of the window must lie within the main window's client area on all four
        // sides.
        forEachShownPart(el("box"), [&](kit::Handle part) {
            const kit::Rect r = kit::windowClientRect(part);
            EXPECT_LE(r.right, window.right) << kit::name(part) << " " << kit::text(part).size();
            EXPECT_LE(r.bottom, window.bottom) << kit::name(part) << " " << kit::text(part).size();
            EXPECT_GE(r.left, window.left) << kit::name(part);
            EXPECT_GE(r.top, window.top) << kit::name(part);
        });
        if (plansOffered > 0) {
            EXPECT_EQ(kit::text(planChild(0)), c.plan);
        }
        if (plansOffered > 0 && c.toast.empty()) {
            // Cut with "…" to their room, the start of the whole text behind the cut as its
            // tooltip; a short text with room is shown whole, without one.
            const bool cut = c.plan.size() > 1000;
            for (kit::Handle part :
                 {el("id"), el("user"), el("packName"), el("packTime"), el("price"), el("cost"),
                  el("outTime"), el("show"), el("remarks")}) {
                EXPECT_EQ(kit::toolTip(part).empty(), !cut) << kit::name(part);
            }
            EXPECT_EQ(kit::text(el("packName")), c.plan);
        }
        if (plansOffered > 0) {
            // Still answering: another plan is priced by its own id.
            kit::click(planChild(5));
            // The sixth button stands for plan 16.
            EXPECT_EQ(waitForRequest("getHomePrice", prices + 2)["data"]["id"], 16);
            ASSERT_TRUE(waitIdle());
        }
        // No price was ever asked for with id 0 in any case so far.
        for (const auto& request : requestsOf("getHomePrice")) {
            EXPECT_NE(request.data["data"]["id"], 0);
        }
        // "out" closes the window, and the toast is dismissed before the next case.
        kit::click(el("out"));
        EXPECT_EQ(kit::findByName("@homePack:oper"), 0);
        dismissToast();
    }
}

}  // namespace
}  // namespace kd::testing
