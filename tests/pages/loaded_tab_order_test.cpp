// Pages whose parts are loaded after the page was built (the interface buttons of the API
// document page, the home page's feed items) are walked by Tab in reading order: each loaded
// part where it stands on the page, at the first opening and at a later one, which takes the
// page from the copy prepared while the console was idle.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "kit/registry.h"
#include "kit/spares.h"
#include "pages/account/home_page.h"
#include "pages/account/plan_window.h"
#include "pages/account/renew_window.h"
#include "pages/software/api_doc_page.h"
#include "tests/pages/console_fixture.h"
#include "tests/support/prepared_copies.h"

namespace kd::testing {
namespace {

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}

// What a focused control is to the user: a button's caption, else the element's name.
std::string stopOf(QWidget* w) {
    const auto* button = qobject_cast<QAbstractButton*>(w);
    return button != nullptr && !button->text().isEmpty()
               ? button->text().toStdString()
               : kit::name(kit::detail::reg().handleOf(w));
}

class LoadedTabOrderTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        QWidget* window = widgetOf(mainWindow());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        closeRenewWindow();
        closePlanWindow();
        ConsoleTest::TearDown();
    }
    void addTestPages() override {
        addPage("back", "主页", "home/dev", homePage());
        addPage("back", "调用接口", "system/inlet/api", apiDocPage());
    }

    // Opens the page by its route and waits until its replies are in.
    void open(const char* route) {
        ASSERT_TRUE(navigateTo("back", route, true));
        ASSERT_TRUE(waitIdle());
        settle();
        ASSERT_TRUE(waitIdle());
    }
    // Leaves for the other page and lets the idle work prepare the copies; gives those waiting
    // in the body: the next opening of a page takes one of them.
    std::vector<QWidget*> leaveFor(const char* route) {
        open(route);
        kit::prepareSpares();
        return preparedCopiesIn(el("@back:body"));
    }

    // The stops inside `page` that Tab reaches from `from` until the focus leaves the page, each
    // key sent to the focused control.
    static std::vector<std::string> tabWalk(kit::Handle page, kit::Handle from) {
        QWidget* box = widgetOf(page);
        kit::setFocus(from);
        std::vector<std::string> stops;
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || !box->isAncestorOf(focus)) {
                break;
            }
            stops.push_back(stopOf(focus));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return stops;
    }

    // Tab from the page's first stop walks `expected` at the page's first opening and at one
    // from the copy prepared while `other` was shown.
    void expectWalkAtEveryOpening(const char* route, const char* other, const std::string& body,
                                  const std::string& from,
                                  const std::vector<std::string>& expected) {
        open(route);
        EXPECT_EQ(tabWalk(el(body), el(from)), expected) << "the first opening";
        const std::vector<QWidget*> copies = leaveFor(other);
        open(route);
        ASSERT_TRUE(adoptedFrom(copies, el(body))) << "opened from the prepared copy";
        EXPECT_EQ(tabWalk(el(body), el(from)), expected) << "opened again";
    }
};

// The interface buttons, loaded into the left column once the list is in, come before the
// right column's document.
TEST_F(LoadedTabOrderTest, TheApiDocumentPageIsWalkedLeftColumnFirst) {
    expectWalkAtEveryOpening(
        "system/inlet/api", "home/dev", "@apiSlist:body", "@apiSlist:list",
        {"list", "用户登录", "用户注册", "卡密充值", "心跳验证", "获取变量", "info", "name",
         "explain", "comRequestList", "requestList", "comAnswerList", "answerList", "remarks"});
}

// The home page opened again (another page, then 主页) is walked as at its first opening, as
// after the login: the notices dealt out to two columns row by row, in the feed's order, then
// the right card's.
TEST_F(LoadedTabOrderTest, TheHomePageOpenedAgainIsWalkedAsAtItsFirstOpening) {
    expectWalkAtEveryOpening(
        "home/dev", "system/inlet/api", "@homeDev:body", "@homeDev:body",
        {"body", "充值", "充值记录", "专业版", "购买套餐", "官方一群", "官方二群", "调用接口API",
         "主线路", "备用线路", "新版控制台已发布", "春节期间服务安排", "接口签名说明更新",
         "系统将于本周日凌晨维护", "推荐好友得返利"});
}

}  // namespace
}  // namespace kd::testing
