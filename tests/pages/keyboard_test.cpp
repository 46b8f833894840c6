// The keyboard stays where the user is: a page or window that opens takes the cursor into its
// first field, and while a window or menu is open Tab stays inside it and nothing behind it (the
// page, the side menu, the header) takes focus, keys or clicks. Keys do what the focused control
// shows: Enter on a button presses that button. When a window, question, layer or menu closes
// the focus goes back to the control that opened it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/registry.h"
#include "pages/account/home_page.h"
#include "pages/account/login_page.h"
#include "pages/account/plan_window.h"
#include "pages/account/renew_window.h"
#include "pages/account/retrieve_page.h"
#include "pages/page_registry.h"
#include "platform/shell.h"
#include "tests/pages/agents/agent_fixture.h"
#include "tests/pages/keys.h"
#include "tests/pages/software/project_pages_fixture.h"
#include "tests/pages/software/software_fixture.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/oper_layers.h"

namespace kd::testing {
namespace {

// What the user does on each question as it comes, by keys: Enter on the control he Tabs to
// ("out" is where a question opens). Records the questions asked.
void answerByKeys(std::vector<const char*> controls, std::vector<std::string>& questions) {
    // The hook is copied for each question: the questions asked so far count the answers.
    setConfirmWaitHook([controls, &questions] {
        questions.push_back(kit::text(el("@layerSure:msg")));
        EXPECT_EQ(focused(), widgetOf("@layerSure:out")) << "a question opens on its ✕";
        if (questions.size() <= controls.size()) {
            EXPECT_TRUE(tabTo(el(std::string("@layerSure:") + controls[questions.size() - 1])));
            press(Qt::Key_Return);
        }
    });
}

bool focusInside(const std::string& path) {
    QWidget* box = widgetOf(path);
    QWidget* focus = focused();
    return box != nullptr && focus != nullptr && (box == focus || box->isAncestorOf(focus));
}

class KeyboardTest : public AgentPagesTest {
protected:
    void SetUp() override {
        AgentPagesTest::SetUp();
        activateMainWindow();
    }
    // The agent edit window open over the list; focus where it put it.
    void openEditWindow() {
        agents().clickRow(0, "编辑");
        ASSERT_TRUE(isOpen("@agentSlistForm:box"));
        ASSERT_TRUE(waitIdle());
    }
};

TEST_F(KeyboardTest, APageAndAWindowPutTheCursorInTheirFirstField) {
    agents();
    EXPECT_EQ(focused(), widgetOf("@agentSlist:name")) << "the list's search box";

    openEditWindow();
    EXPECT_EQ(focused(), widgetOf("@agentSlistForm:name")) << "the window's first edit";
}

TEST_F(KeyboardTest, TabAndShiftTabCycleInsideTheOpenWindow) {
    openEditWindow();
    QWidget* first = focused();
    ASSERT_EQ(first, widgetOf("@agentSlistForm:name"));

    // Forward: every stop lies inside the window, and the round comes back to the first edit.
    int steps = 0;
    do {
        QTest::keyClick(focused(), Qt::Key_Tab);
        ++steps;
        ASSERT_TRUE(focusInside("@agentSlistForm:box")) << "after Tab " << steps;
    } while (focused() != first && steps < 30);
    EXPECT_EQ(focused(), first);
    EXPECT_GT(steps, 3) << "the window's edits, radios and buttons take Tab";

    // Backward from the first edit: the window's last control, then back to the first.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_TRUE(focusInside("@agentSlistForm:box"));
    EXPECT_NE(focused(), first);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), first);
}

TEST_F(KeyboardTest, NothingBehindAnOpenWindowTakesFocusKeysOrClicks) {
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"typing into the page's search box",
         [] { QTest::keyClicks(widgetOf("@agentSlist:name"), "abc"); }},
        {"focus set on the page's search box",
         [] { kit::setFocus(kit::byName("@agentSlist:name")); }},
        {"a click on the header's menu",
         [] { QTest::mouseClick(widgetOf("@main:mainSet"), Qt::LeftButton); }},
        {"Space on the header's menu",
         [] { QTest::keyClick(widgetOf("@main:mainSet"), Qt::Key_Space); }},
        {"a click on the page's add button",
         [] { QTest::mouseClick(widgetOf("@agentSlist:add"), Qt::LeftButton); }},
        {"Enter in the page's search box",
         [] { QTest::keyClick(widgetOf("@agentSlist:name"), Qt::Key_Return); }},
    };
    openEditWindow();
    for (const auto& c : cases) {
        c.act();
        kit::processEvents();
        EXPECT_TRUE(focusInside("@agentSlistForm:box")) << c.what;
        EXPECT_EQ(textOf("@agentSlist:name"), "") << c.what;
        EXPECT_EQ(moreMenuLayer(), 0) << c.what;
        EXPECT_TRUE(isOpen("@agentSlistForm:box")) << c.what;
        EXPECT_EQ(countOf("setAppAgentList"), 0u) << c.what;
    }
    // Once the window has closed the page is the user's again.
    click("@agentSlistForm:out");
    ASSERT_FALSE(isOpen("@agentSlistForm:box"));
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "abc");
}

TEST_F(KeyboardTest, EscClosesTheMoreMenuAndKeysDoNotPassIt) {
    agents().clickRow(0, "更多");
    ASSERT_NE(moreMenuLayer(), 0);
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "") << "keys stop at the open menu";
    EXPECT_NE(moreMenuLayer(), 0);

    QTest::keyClick(focused() != nullptr ? focused() : widgetOf(mainWindow()), Qt::Key_Escape);
    EXPECT_EQ(moreMenuLayer(), 0);
    QTest::keyClicks(widgetOf("@agentSlist:name"), "abc");
    EXPECT_EQ(textOf("@agentSlist:name"), "abc") << "the page is the user's again";
}

}  // namespace
}  // namespace kd::testing

namespace kd::testing {
namespace {

// Focus back where the user was: Esc closes the edit window and the menu, and the focus is on
// the row button that opened each; Enter there opens them again.
TEST_F(KeyboardTest, EscGivesTheFocusBackToTheButtonThatOpened) {
    agents();
    const struct {
        const char* button;
        std::function<bool()> open;
    } cases[] = {
        {"编辑", [] { return kit::findByName("@agentSlistForm:box") != 0; }},
        {"更多", [] { return moreMenuLayer() != 0; }},
    };
    for (const auto& c : cases) {
        const kit::Handle button = agents().rowButton(0, c.button);
        ASSERT_TRUE(tabTo(button)) << c.button;
        press(Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(c.open()) << c.button;
        EXPECT_NE(focused(), widgetOf(button)) << "the focus went into what opened";

        press(Qt::Key_Escape);
        EXPECT_FALSE(c.open()) << c.button;
        EXPECT_EQ(focused(), widgetOf(button)) << c.button;
        press(Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(c.open()) << c.button << " opens again from the key";
        press(Qt::Key_Escape);
    }
}

// While the window's own request runs, the loading layer over it keeps the keys: Tab stays in
// the window, nothing typed lands in it or in the page's search box behind it.
TEST_F(KeyboardTest, TabStaysInsideAWindowWhileItsRequestRuns) {
    openEditWindow();
    const std::string name = textOf("@agentSlistForm:name");
    hold("setAppAgentList");
    ASSERT_TRUE(tabTo(el("@agentSlistForm:oper")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitHeld("setAppAgentList"));
    ASSERT_TRUE(isLoading());
    for (int i = 0; i < 12; ++i) {
        press(Qt::Key_Tab);
        ASSERT_TRUE(focusInside("@agentSlistForm:box")) << "after Tab " << i + 1;
    }
    for (const char* typed : {"abc", " "}) {
        QTest::keyClicks(focused(), typed);
    }
    press(Qt::Key_Return);
    EXPECT_EQ(textOf("@agentSlist:name"), "");
    EXPECT_EQ(textOf("@agentSlistForm:name"), name);
    EXPECT_EQ(countOf("setAppAgentList"), 1u) << "Enter under the layer sent again";
    release("setAppAgentList");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(focusInside("@back:body")) << "the focus is back in the page";
}

class UserKeyboardTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        activateMainWindow();
    }
};

// The two questions of a lock (the toolbar's 批量锁定) and of a delete (更多 -> 删除用户), answered
// by keys: Enter on 取消 or on ✕ sends nothing and the focus is back where the user started;
// only Enter on 确定 twice sends.
TEST_F(UserKeyboardTest, EnterOnCancelInTheTwoQuestionsSendsNothing) {
    const struct {
        const char* what;
        std::vector<const char*> answers;
        std::size_t asked;
        bool sent;
    } answers[] = {
        {"Enter on 取消", {"cancel"}, 1, false},
        {"Enter on ✕, where the question opens", {"out"}, 1, false},
        {"Enter on 确定, then on 取消", {"oper", "cancel"}, 2, false},
        {"Enter on 确定 twice", {"oper", "oper"}, 2, true},
    };
    const struct {
        const char* what;
        const char* api;
        bool menu;
    } ways[] = {{"批量锁定", "setAppUserState", false}, {"删除用户", "delAppUserList", true}};
    for (const auto& way : ways) {
        service().reply(way.api, jsonReply({{"status", 200}, {"msg", "操作成功"}}));
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(way.what) + ": " + a.what);
            users.show("user/userSlist");
            users.tick(0);
            const kit::Handle start = way.menu ? users.rowButton(0, "更多") : el("@userSlist:lock");
            ASSERT_TRUE(tabTo(start));
            std::vector<std::string> questions;
            answerByKeys(a.answers, questions);
            const std::size_t before = countOf(way.api);
            press(Qt::Key_Return);
            if (way.menu) {
                ASSERT_TRUE(tabTo(menuItem(way.what)));
                press(Qt::Key_Return);
            }
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(questions.size(), a.asked);
            if (a.sent) {
                waitForRecord(way.api, before + 1);
            } else {
                EXPECT_EQ(countOf(way.api), before);
                EXPECT_EQ(focused(), widgetOf(start)) << "the focus is back where it started";
            }
            setConfirmWaitHook(nullptr);
            asked();
        }
    }
}

// The edit-user window by keys: Enter on 增减 opens the points layer (and saves nothing), Esc
// closes it back onto 增减, Enter on 取消 closes the window without saving and the focus is
// back on the row's 编辑.
TEST_F(UserKeyboardTest, EnterOnTheEditWindowsButtonsDoesWhatEachShows) {
    users.show("user/userSlist");
    const kit::Handle edit = users.rowButton(0, "编辑");
    ASSERT_TRUE(tabTo(edit));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(kit::findByName("@userSlistForm:box"), 0);
    EXPECT_TRUE(focusInside("@userSlistForm:box"));

    ASSERT_TRUE(tabTo(el("@userSlistForm:operTally")));
    press(Qt::Key_Return);
    ASSERT_NE(operTallyLayerRoot(), 0) << "Enter on 增减 opens the points layer";
    EXPECT_EQ(focused(), widgetOf("@layerOperTally:data"));
    press(Qt::Key_Escape);
    EXPECT_EQ(operTallyLayerRoot(), 0);
    EXPECT_EQ(focused(), widgetOf("@userSlistForm:operTally"));

    ASSERT_TRUE(tabTo(el("@userSlistForm:cancel")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(kit::findByName("@userSlistForm:box"), 0) << "Enter on 取消 closes the window";
    EXPECT_EQ(countOf("setAppUserInfos"), 0u) << "and saves nothing";
    EXPECT_EQ(focused(), widgetOf(edit));
}

// Every stop Tab reaches in a page and in its edit window looks different while it has the
// focus: each stop's picture with the focus is compared with its picture once Tab has left it.
TEST_F(UserKeyboardTest, EveryStopOfAPageAndItsWindowShowsItsFocus) {
    // A round of Tab from the focused control; gives the stops that look the same without it.
    const auto round = [](QWidget* scope) {
        std::vector<std::string> unmarked;
        QWidget* first = focused();
        for (int i = 0; i < 120; ++i) {
            QWidget* stop = focused();
            const QImage with = stop->grab().toImage();
            press(Qt::Key_Tab);
            EXPECT_TRUE(scope->isAncestorOf(focused())) << "Tab left the window";
            if (stop->grab().toImage() == with) {
                const std::string name = kit::name(kit::detail::reg().handleOf(stop));
                const auto* button = qobject_cast<QAbstractButton*>(stop);
                unmarked.push_back(!name.empty()       ? name
                                   : button != nullptr ? button->text().toStdString()
                                                       : stop->metaObject()->className());
            }
            if (focused() == first) {
                break;
            }
        }
        EXPECT_EQ(focused(), first) << "a whole round of Tab";
        return unmarked;
    };
    users.show("user/userSlist");
    ASSERT_EQ(focused(), widgetOf("@userSlist:userName"));
    EXPECT_EQ(round(widgetOf(mainWindow())), std::vector<std::string>{})
        << "the console on the user list";

    ASSERT_TRUE(tabTo(users.rowButton(0, "编辑")));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(focusInside("@userSlistForm:box"));
    EXPECT_EQ(round(widgetOf("@userSlistForm:box")), std::vector<std::string>{})
        << "the edit window";
    press(Qt::Key_Escape);
}

class SoftwareKeyboardTest : public SoftwareTest {
protected:
    void SetUp() override {
        SoftwareTest::SetUp();
        activateMainWindow();
    }
};

// The question before a paid creation: Enter on 取消 opens no form.
TEST_F(SoftwareKeyboardTest, EnterOnCancelBeforeAPaidCreationOpensNoForm) {
    service().reply("getAppList", jsonReply(listReply(softwareRows(3), 3)));
    apps.show("soft/appList");
    ASSERT_TRUE(tabTo(el("@softAppSlist:add")));
    std::vector<std::string> questions;
    answerByKeys({"cancel"}, questions);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(questions, std::vector<std::string>{kOverFreeQuotaQuestion});
    EXPECT_EQ(kit::findByName("@softAppForm:title"), 0) << "the form opened";
    EXPECT_EQ(focused(), widgetOf("@softAppSlist:add"));
}

class WindowKeyboardTest : public ProjectPagesTest {
protected:
    void SetUp() override {
        ProjectPagesTest::SetUp();
        activateMainWindow();
    }
    void TearDown() override {
        closeRenewWindow();
        closePlanWindow();
        ProjectPagesTest::TearDown();
    }
    void addTestPages() override {
        ProjectPagesTest::addTestPages();
        addPage("back", "主页", "home/dev", homePage());
    }
};

// Windows without an edit open on their first field, not on their ✕: the next key chooses
// there (Down: the next item or radio), and Esc gives the focus back to the opening button.
TEST_F(WindowKeyboardTest, AWindowWithoutAnEditOpensOnItsFirstField) {
    const auto firstChild = [](const char* box) {
        return [box] { return kit::childAt(kit::byName(box), 0); };
    };
    const struct {
        const char* what;
        const char* route;
        const char* opener;
        std::function<kit::Handle()> field;
    } cases[] = {
        {"绑定接口算法", "system/inlet/algoApi", "@apiAlgoSlist:add",
         [] { return kit::byName("@apiAlgoSlistForm:software"); }},
        {"账户充值", "home/dev", "@homeDev:rene", firstChild("@homeRenew:type")},
        {"购买套餐", "home/dev", "@homeDev:pack", firstChild("@homePack:pack")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(navigateTo("back", c.route, true));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(tabTo(el(c.opener)));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        const kit::Handle field = c.field();
        ASSERT_NE(field, 0);
        EXPECT_EQ(focused(), widgetOf(field));
        if (kit::comboCount(field) > 1) {
            const int before = kit::comboSelected(field);
            press(Qt::Key_Down);
            EXPECT_EQ(kit::comboSelected(field), before + 1) << "Down chose the next item";
        }
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(focused(), widgetOf(c.opener)) << "the focus is back on the opening button";
    }
}

class LoginKeyboardTest : public BeforeLoginTest {
protected:
    void SetUp() override {
        BeforeLoginTest::SetUp();
        activateMainWindow();
    }
};

// Enter on a focused 找回密码 goes to the retrieval page; it sends no login.
TEST_F(LoginKeyboardTest, EnterOnALinkFollowsItAndSendsNoLogin) {
    ASSERT_TRUE(navigateTo("main", "login", true));
    ASSERT_TRUE(waitIdle());
    type("@login:user", "kestrel");
    type("@login:pwd", "s3cret-1");
    type("@login:code", "ab12");
    ASSERT_TRUE(tabTo(el("@login:ret")));
    press(Qt::Key_Return);
    EXPECT_NE(kit::findByName("@retrieve:root"), 0) << "the retrieval page is shown";
    EXPECT_EQ(countOf("login"), 0u);
}

// The whole console, logged into by keys; what the console hands to the browser is recorded.
class LoginToBackOfficeKeyboardTest : public BeforeLoginTest {
protected:
    void SetUp() override {
        BeforeLoginTest::SetUp();
        activateMainWindow();
        handedOver().clear();
        platform::setShellOpenHook([](const std::string& target) {
            handedOver().push_back(target);
            return true;
        });
    }
    void TearDown() override {
        closeRenewWindow();
        closePlanWindow();
        BeforeLoginTest::TearDown();
        platform::setShellOpenHook(nullptr);
    }
    void addTestPages() override { registerPages(); }

    static std::vector<std::string>& handedOver() {
        static std::vector<std::string> targets;
        return targets;
    }
};

// The Enters of a user who keeps pressing after the login's own (the service answered at once)
// reach the side menu's entry of the home page: they open no window and send nothing more.
TEST_F(LoginToBackOfficeKeyboardTest, EntersAfterALoginOpenNothingAndSendNothing) {
    service().reply("login", jsonReply({{"status", 200},
                                        {"msg", "登录成功"},
                                        {"data", {{"user", "kestrel"}, {"token", "tok-9"}}}}));
    const int pictures = loginCaptchaShownCount();
    ASSERT_TRUE(navigateTo("main", "login", true));
    ASSERT_TRUE(waitFor([pictures] { return loginCaptchaShownCount() > pictures; }));
    waitForRecord("getClientInfo");
    ASSERT_TRUE(waitIdle());
    service().clearRequests();

    ASSERT_EQ(focused(), widgetOf("@login:user"));
    QTest::keyClicks(focused(), "kestrel");
    kit::setFocus(el("@login:pwd"));
    QTest::keyClicks(focused(), "s3cret-1");
    kit::setFocus(el("@login:code"));
    QTest::keyClicks(focused(), "ab12");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
    waitForRecord("getHomeInfo");
    waitForRecord("getHomeList");
    ASSERT_TRUE(waitIdle());
    settle();
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        settle();
    }

    std::vector<std::string> sent;
    for (const standin::RecordedRequest& r : service().requests()) {
        sent.push_back(r.apiName);
    }
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "login");
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"getHomeInfo", "getHomeList", "login"}));

    std::vector<std::string> layers;
    forEachShownPart(mainWindow(), [&layers](kit::Handle h) {
        if (kit::isOverlay(h) && h != kit::findByName("@layerTips:main")) {
            layers.push_back(kit::name(h));
        }
    });
    EXPECT_EQ(layers, std::vector<std::string>{}) << "a window or layer opened";
    int windows = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        windows += w->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(windows, 1) << "only the main window";
    EXPECT_EQ(handedOver(), std::vector<std::string>{});

    const kit::Handle home = kit::childAt(el("@back:menuPart"), 0);
    ASSERT_EQ(kit::property(home, "jump"), "home/dev");
    EXPECT_TRUE(kit::isChecked(home));
    EXPECT_EQ(QApplication::focusWidget(), widgetOf(home)) << "the menu's entry of the home page";
}

}  // namespace
}  // namespace kd::testing
