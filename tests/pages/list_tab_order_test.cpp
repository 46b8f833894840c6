// Tab through a list page walks its toolbar, the list's select-all box (when it has one), the
// list, its rows top to bottom (each row's tick box, then its links) and then the pager; the
// same after every reload, which rebuilds the rows or takes them from the list's spares, and
// after scrolling, which reuses the rows that went out of sight.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/registry.h"
#include "tests/pages/agents/agent_fixture.h"
#include "tests/pages/users/users_fixture.h"

namespace kd::testing {
namespace {

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}

void activateMainWindow() {
    QWidget* window = widgetOf(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// What a focused control is to the user: a page element by its name, a row's control by its
// row and caption, a pager control by what it shows.
std::string stopOf(ListView& page, QWidget* w) {
    const kit::Handle h = kit::detail::reg().handleOf(w);
    const PagerBar& pager = page.pager();
    if (const int row = kit::listRowOf(page.list(), h); row >= 0) {
        const std::string text = kit::text(h);
        return "row " + std::to_string(row) + " " + (text.empty() ? "tick" : text);
    }
    if (h == pager.pageEdit()) {
        return "pager page box";
    }
    if (h == pager.sizeCombo()) {
        return "pager size";
    }
    if (QWidget* bar = widgetOf(pager.root()); bar != nullptr && bar->isAncestorOf(w)) {
        return "pager " + kit::text(h);
    }
    const std::string name = kit::name(h);
    return name.empty() ? std::string(w->metaObject()->className()) : name;
}

// The stops Tab reaches from `from` to `to`, both included, each key sent to the focused
// control.
std::vector<std::string> tabWalk(ListView& page, kit::Handle from, kit::Handle to) {
    kit::setFocus(from);
    std::vector<std::string> stops;
    for (int i = 0; i < 80 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* focus = QApplication::focusWidget();
        stops.push_back(stopOf(page, focus));
        if (focus == widgetOf(to)) {
            break;
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

// The stops of the built rows, top to bottom.
std::vector<std::string> rowStops(kit::Handle list, const std::vector<std::string>& controls) {
    std::vector<std::string> stops;
    for (const int row : kit::listBuiltRows(list)) {
        for (const std::string& control : controls) {
            stops.push_back("row " + std::to_string(row) + " " + control);
        }
    }
    return stops;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const std::vector<std::string> kOnePagePager = {"pager 1", "pager page box", "pager 跳转",
                                                "pager size"};

class UserListTabOrderTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        activateMainWindow();
    }
    std::vector<std::string> walk() {
        return tabWalk(userListPage(), el("@userSlist:software"),
                       userListPage().pager().sizeCombo());
    }
};

// Before any reload and after a search, a pager's go and a refresh: the same walk, the rows in
// order.
TEST_F(UserListTabOrderTest, TabWalksToolbarSelectAllRowsThenPagerAfterEveryReload) {
    users.show("user/userSlist");
    ASSERT_EQ(kit::listBuiltRows(users.list()), (std::vector<int>{0, 1, 2}));
    const std::vector<std::string> expected = joined({
        {"software", "userName", "search", "screen", "new", "add", "lmport", "time", "lock",
         "unlock", "delSet", "check", "list"},
        {"row 0 tick", "row 0 编辑", "row 0 更多", "row 1 tick", "row 1 编辑", "row 1 更多",
         "row 2 tick", "row 2 编辑", "row 2 更多"},
        kOnePagePager,
    });
    EXPECT_EQ(walk(), expected) << "before any reload";
    users.sent([] { click("@userSlist:search"); });
    EXPECT_EQ(walk(), expected) << "after a search";
    users.goToPage(1);
    EXPECT_EQ(walk(), expected) << "after the pager's go";
    users.sent([] { click("@userSlist:new"); });
    EXPECT_EQ(walk(), expected) << "after a refresh";
}

// More rows than the list shows: rows scrolled out of sight are reused for those coming in,
// and Tab still goes through the rows in sight top to bottom.
TEST_F(UserListTabOrderTest, RowsReusedByScrollingKeepTheirOrder) {
    json rows = json::array();
    for (int i = 0; i < 40; ++i) {
        json row = accountRows()[0];
        row["id"] = std::to_string(100 + i);
        row["user"] = "user" + std::to_string(100 + i);
        rows.push_back(row);
    }
    service().reply("getAppUserList", listReply(rows));
    users.show("user/userSlist");
    const kit::Handle list = users.list();
    ASSERT_EQ(kit::listRowCount(list), 40);
    const struct {
        const char* what;
        int row;
    } scrolls[] = {{"on the first screen", 0},
                   {"scrolled down", 20},
                   {"scrolled back up a little", 15},
                   {"scrolled to the end", 39}};
    for (const auto& scroll : scrolls) {
        kit::listScrollToRow(list, scroll.row);
        const std::vector<int> built = kit::listBuiltRows(list);
        ASSERT_LT(built.size(), 40u) << "the list shows only some of its rows";
        ASSERT_NE(std::find(built.begin(), built.end(), scroll.row), built.end()) << scroll.what;
        const std::vector<std::string> expected = joined({
            {"list"},
            rowStops(list, {"tick", "编辑", "更多"}),
            {"pager 1"},
        });
        EXPECT_EQ(tabWalk(userListPage(), list, userListPage().pager().pageButtons()[0]), expected)
            << scroll.what;
    }
}

class AgentListTabOrderTest : public AgentPagesTest {
protected:
    void SetUp() override {
        AgentPagesTest::SetUp();
        activateMainWindow();
    }
};

// A list without a select-all box: from the toolbar to the list, its rows and the pager.
TEST_F(AgentListTabOrderTest, TabWalksToolbarRowsThenPagerAfterEveryReload) {
    agents();
    ASSERT_EQ(kit::listBuiltRows(agents().list()), (std::vector<int>{0, 1, 2, 3}));
    const std::vector<std::string> expected = joined({
        {"name", "search", "new", "add", "list"},
        {"row 0 编辑", "row 0 更多", "row 1 编辑", "row 1 更多", "row 2 编辑", "row 2 更多",
         "row 3 编辑", "row 3 更多"},
        kOnePagePager,
    });
    const auto walk = [] {
        return tabWalk(agentListPage(), el("@agentSlist:name"),
                       agentListPage().pager().sizeCombo());
    };
    EXPECT_EQ(walk(), expected) << "before any reload";
    agents().sent([] { click("@agentSlist:search"); });
    EXPECT_EQ(walk(), expected) << "after a search";
    agents().sent([] { click("@agentSlist:new"); });
    EXPECT_EQ(walk(), expected) << "after a refresh";
}

}  // namespace
}  // namespace kd::testing
