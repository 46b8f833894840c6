// Tab through a list page walks its toolbar, the list's select-all box (when it has one), the
// list, its rows top to bottom (each row's tick box, then its links) and then the pager; the
// same after every reload, which rebuilds the rows or takes them from the list's spares, and
// after scrolling, which reuses the rows that went out of sight.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "kit/registry.h"
#include "pages/page_registry.h"
#include "tests/pages/agents/agent_fixture.h"
#include "tests/pages/keys.h"
#include "tests/pages/users/users_fixture.h"

namespace kd::testing {
namespace {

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

// The stops Tab (Shift+Tab) reaches from `from` to `to`, both included, each key sent to the
// focused control. A row's control must show whole inside the list's viewport.
std::vector<std::string> tabWalk(ListView& page, kit::Handle from, kit::Handle to,
                                 bool back = false) {
    kit::setFocus(from);
    std::vector<std::string> stops;
    const auto* view = dynamic_cast<QAbstractScrollArea*>(widgetOf(page.list()));
    for (int i = 0; i < 400 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* focus = QApplication::focusWidget();
        stops.push_back(stopOf(page, focus));
        if (view != nullptr && view->viewport()->isAncestorOf(focus)) {
            const QRect at(focus->mapTo(view->viewport(), QPoint(0, 0)), focus->size());
            EXPECT_TRUE(view->viewport()->rect().contains(at))
                << stops.back() << " shows only in part: " << at.x() << "," << at.y() << " "
                << at.width() << "x" << at.height() << " in " << view->viewport()->width() << "x"
                << view->viewport()->height();
        }
        if (focus == widgetOf(to)) {
            break;
        }
        QTest::keyClick(focus, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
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

// More rows than the list shows: rows scrolled out of sight are reused for those coming in.
// Wherever the list was scrolled to, Tab from the list walks every row from the first to the
// last, then the pager; Shift+Tab from the pager the same way back.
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
    std::vector<std::string> allRows;
    for (int r = 0; r < 40; ++r) {
        for (const char* control : {"tick", "编辑", "更多"}) {
            allRows.push_back("row " + std::to_string(r) + " " + control);
        }
    }
    const std::vector<std::string> forward = joined({{"list"}, allRows, {"pager 1"}});
    const std::vector<std::string> backward(forward.rbegin(), forward.rend());
    const kit::Handle firstPage = userListPage().pager().pageButtons()[0];
    for (const int scrolledTo : {0, 20, 15, 39}) {
        SCOPED_TRACE("scrolled to row " + std::to_string(scrolledTo));
        kit::listScrollToRow(list, scrolledTo);
        ASSERT_LT(kit::listBuiltRows(list).size(), 40u) << "the list shows only some of its rows";
        EXPECT_EQ(tabWalk(userListPage(), list, firstPage), forward);
        kit::listScrollToRow(list, scrolledTo);
        EXPECT_EQ(tabWalk(userListPage(), firstPage, list, true), backward);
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

// A list page at a window size where its rows, or its columns, do not all fit: 20 rows from
// the sample list's first row, each a record of its own.
struct CrampedList {
    const char* name;  // a page's route, or a list window's layout
    int width;
    int height;
};

void PrintTo(const CrampedList& c, std::ostream* os) {
    *os << c.name << " at " << c.width << "x" << c.height;
}

class CrampedListTabTest : public ConsoleTest, public ::testing::WithParamInterface<CrampedList> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        for (const RegisteredList& l : registeredLists()) {
            if (l.name == GetParam().name) {
                m_list = l;
            }
        }
        m_page = m_list.view;
        ASSERT_NE(m_page, nullptr);
        if (!m_list.window) {
            addPage("back", "", GetParam().name, *m_page);
        }
        const json sample = json::parse(
            fileText(sourceDir() + "/tests/standin/fixtures/" + m_page->spec().api + ".json"));
        json reply = sample;
        reply["data"] = json::array();
        for (int i = 0; i < kRows; ++i) {
            json row = sample["data"][0];
            row["id"] = row["id"].is_string() ? json(std::to_string(2000 + i)) : json(2000 + i);
            reply["data"].push_back(row);
        }
        reply["count"] = kRows;
        service().reply(m_page->spec().api, jsonReply(reply));
        kit::setSize(mainWindow(), GetParam().width, GetParam().height);
        kit::adjustLayout(mainWindow());
        activateMainWindow();
    }
    void TearDown() override {
        m_page->leave();
        ConsoleTest::TearDown();
    }

    // Tab from the control the page opened on to the pager's first button.
    std::vector<std::string> walkFromTheTop() {
        return tabWalk(*m_page, kit::detail::reg().handleOf(QApplication::focusWidget()),
                       m_page->pager().pageButtons()[0]);
    }

    // The page shown, or the window opened, its first load handled.
    void show() {
        if (m_list.window) {
            m_page->open(m_list.context);
        } else {
            ASSERT_TRUE(navigateTo("back", GetParam().name, true));
        }
        ASSERT_TRUE(waitIdle());
        kit::processEvents();
    }

    static constexpr int kRows = 20;
    RegisteredList m_list;
    ListView* m_page = nullptr;
};

// Tab walks the page's every row, top to bottom, before it reaches the pager, each control it
// stops at shown whole (the list scrolls down and sideways to it); Shift+Tab from the pager the
// same way back. The same after a reload and after the list was scrolled.
TEST_P(CrampedListTabTest, TabWalksEveryRowOfThePageBeforeThePagerAndShowsEachStop) {
    show();
    const kit::Handle list = m_page->list();
    ASSERT_EQ(kit::listRowCount(list), kRows);
    ASSERT_LT(kit::listBuiltRows(list).size(), static_cast<std::size_t>(kRows))
        << "the rows do not all fit";
    const kit::Handle start = kit::detail::reg().handleOf(QApplication::focusWidget());
    ASSERT_NE(start, 0);

    const std::vector<std::string> first = walkFromTheTop();
    const auto listAt = std::find(first.begin(), first.end(), "list");
    ASSERT_NE(listAt, first.end()) << "Tab reaches the list";
    ASSERT_EQ(first.back(), "pager 1");
    // Row 0's stops, as the walk met them: every row has the same.
    std::vector<std::string> controls;
    for (auto it = listAt + 1; it != first.end() && it->rfind("row 0 ", 0) == 0; ++it) {
        controls.push_back(it->substr(6));
    }
    ASSERT_FALSE(controls.empty()) << "the rows have controls";
    std::vector<std::string> expected(first.begin(), listAt + 1);
    for (int r = 0; r < kRows; ++r) {
        for (const std::string& control : controls) {
            expected.push_back("row " + std::to_string(r) + " " + control);
        }
    }
    expected.push_back("pager 1");
    EXPECT_EQ(first, expected) << "from the top";

    const std::vector<std::string> back(expected.rbegin(),
                                        expected.rend() - (listAt - first.begin()));
    EXPECT_EQ(tabWalk(*m_page, m_page->pager().pageButtons()[0], list, true), back)
        << "Shift+Tab from the pager";

    ListDriver driver(*this, *m_page);
    driver.sent([this] { m_page->load(0); });
    kit::setFocus(start);
    EXPECT_EQ(walkFromTheTop(), expected) << "after a reload";

    kit::listScrollToRow(list, kRows / 2);
    kit::setFocus(start);
    EXPECT_EQ(walkFromTheTop(), expected) << "after scrolling";
}

std::string crampedName(const ::testing::TestParamInfo<CrampedList>& info) {
    return paramName(info.param.name) + "_" + std::to_string(info.param.width);
}

// Rows below the edge (代理商列表, 20 a page; a list window, where Tab stays inside the window),
// row buttons right of the list's visible width (卡密列表, 卡类列表, 订单列表 at 1024x768;
// 卡密使用记录 also at 1280x800).
INSTANTIATE_TEST_SUITE_P(RowsOrColumnsOutOfSight, CrampedListTabTest,
                         ::testing::Values(CrampedList{"agentList", 1024, 768},
                                           CrampedList{"card/card", 1024, 768},
                                           CrampedList{"card/cards", 1024, 768},
                                           CrampedList{"card/cardLog", 1280, 800},
                                           CrampedList{"store/order", 1024, 768},
                                           CrampedList{"softAppVersion", 1024, 768},
                                           CrampedList{"classSlistGoods", 1024, 768}),
                         crampedName);

}  // namespace
}  // namespace kd::testing
