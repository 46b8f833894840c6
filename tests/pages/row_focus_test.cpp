// The focus that comes back to a list's row comes back to the record the user chose. A list
// binds its row widgets to other records as it reloads (and as it scrolls): a window, question
// or menu opened from a row and closed after a reload gives the focus to the same record's
// control wherever the record now stands, or to the list when the record has gone; never to the
// widget that now shows another record.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/event_filter.h"
#include "kit/modal_guard.h"
#include "kit/registry.h"
#include "pages/page_registry.h"
#include "tests/pages/agents/agent_fixture.h"
#include "tests/pages/keys.h"

namespace kd::testing {
namespace {

// Twenty agents, ids 1024 to 1043: more than a 1024x768 window shows. `without`: that agent is
// left out.
nlohmann::json twentyAgents(bool reversed, int without = 0) {
    const nlohmann::json sample = nlohmann::json::parse(
        fileText(sourceDir() + "/tests/standin/fixtures/getAppAgentList.json"));
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) {
        if (1024 + i == without) {
            continue;
        }
        nlohmann::json row = sample["data"][static_cast<std::size_t>(i % 4)];
        row["id"] = std::to_string(1024 + i);
        row["userName"] = "agent" + std::to_string(1024 + i);
        rows.push_back(row);
    }
    if (reversed) {
        std::reverse(rows.begin(), rows.end());
    }
    nlohmann::json reply = sample;
    reply["data"] = rows;
    reply["count"] = rows.size();
    return reply;
}

class RowFocusTest : public AgentPagesTest {
protected:
    void SetUp() override {
        AgentPagesTest::SetUp();
        kit::setSize(mainWindow(), 1024, 768);
        kit::adjustLayout(mainWindow());
        activateMainWindow();
    }
    void TearDown() override {
        setConfirmWaitHook(nullptr);
        AgentPagesTest::TearDown();
    }
    // The id of the agent whose row holds the focused control ("" when the focus is in no row).
    std::string focusedAgent() {
        const kit::Handle h = kit::detail::reg().handleOf(focused());
        const int row = kit::listRowOf(agents().list(), h);
        return row < 0 ? std::string() : agents().cell(row, "id");
    }
};

// 更多 of agent 1025 (row 1), 充值余额, an amount, Enter: the reply is lost, the notice says the
// balance may have changed and the list reloads behind it. Enter closes the notice; the focus is
// on agent 1025's 更多, and the same keys again go to agent 1025, whether the reload kept the
// order (the row widget is reused for another row) or turned it round (the agent is out of
// sight at the bottom).
TEST_F(RowFocusTest, ALostBalanceReplyLeavesTheFocusOnTheSameAgent) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "the reload turns the order round" : "the reload keeps the order");
        service().reply("getAppAgentList", jsonReply(twentyAgents(false)));
        agents().show("agentList");
        ASSERT_TRUE(tabTo(agents().rowButton(1, "更多")));
        service().reply("getAppAgentList", jsonReply(twentyAgents(reversed)));
        service().reply("setAppAgentPrice", standin::Reply::dropped());
        std::vector<std::string> notices;
        std::size_t loads = countOf("getAppAgentList");
        // The notice waits until the reload behind it has filled the list; Enter closes it.
        setConfirmWaitHook([this, &notices, &loads] {
            notices.push_back(kit::text(el("@layerSure:msg")));
            EXPECT_TRUE(waitFor([&] { return countOf("getAppAgentList") > loads; }));
            EXPECT_TRUE(waitIdle());
            settle();
            press(Qt::Key_Return);
        });
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round + 1));
            loads = countOf("getAppAgentList");
            press(Qt::Key_Return);
            ASSERT_NE(moreMenuLayer(), 0) << "Enter on 更多 opens its menu";
            ASSERT_TRUE(tabTo(menuItem("充值余额")));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitIdle());
            ASSERT_TRUE(isOpen("@agentSlistPrice:price"));
            QTest::keyClicks(focused(), "12.5");
            press(Qt::Key_Return);
            ASSERT_TRUE(
                waitFor([&] { return notices.size() == static_cast<std::size_t>(round + 1); }));
            ASSERT_TRUE(waitIdle());
            settle();
            EXPECT_FALSE(isOpen("@agentSlistPrice:price"));
            EXPECT_EQ(focusedAgent(), "1025");
            EXPECT_EQ(kit::text(kit::detail::reg().handleOf(focused())), "更多");
        }
        const std::vector<standin::RecordedRequest> sent = requestsOf("setAppAgentPrice");
        ASSERT_EQ(sent.size(), 2u);
        for (const standin::RecordedRequest& r : sent) {
            EXPECT_EQ(r.data["data"]["agentid"], 1025);
        }
        service().clearRequests();
    }
}

// Each road out of a window or question opened from agent 1025's row (row 1), with the list
// filled again behind it, the agent now in row 18, out of sight: saved, cancelled, refused by the
// service and then closed by Esc, a lost reply's notice closed by Enter, all by keys. The focus
// is on the agent's own control, scrolled into sight; after the agent was deleted, on the list.
TEST_F(RowFocusTest, EveryRoadOutOfARowsWindowAfterAReloadEndsOnTheSameAgent) {
    const std::function<void()> fillTurnedRound = [this] {
        service().reply("getAppAgentList", jsonReply(twentyAgents(true)));
        const std::size_t loads = countOf("getAppAgentList");
        agentListPage().reloadWhenIdle();
        waitForRecord("getAppAgentList", loads + 1);
        EXPECT_TRUE(waitIdle());
    };
    const auto enterOn = [](const char* control) {
        return [control] {
            EXPECT_TRUE(tabTo(el(control))) << control;
            press(Qt::Key_Return);
        };
    };
    const std::function<void()> nothing = [] {};
    const struct {
        const char* what;
        const char* button;
        const char* item;                 // of the menu the button opens; nullptr: none
        std::function<void()> before;     // the service's replies
        std::function<void()> whileOpen;  // the list filled again, when the road does not
        std::function<void()> road;
        const char* expected;  // the focused stop afterwards
    } cases[] = {
        {"编辑, saved", "编辑", nullptr,
         [this] { service().reply("getAppAgentList", jsonReply(twentyAgents(true))); }, nothing,
         enterOn("@agentSlistForm:oper"), "1025 编辑"},
        {"编辑, cancelled", "编辑", nullptr, nothing, fillTurnedRound,
         enterOn("@agentSlistForm:cancel"), "1025 编辑"},
        {"编辑, refused by the service, then Esc", "编辑", nullptr,
         [this] {
             service().reply("setAppAgentList", jsonReply({{"status", 201}, {"msg", "修改失败"}}));
         },
         fillTurnedRound,
         [this, enterOn] {
             enterOn("@agentSlistForm:oper")();
             EXPECT_TRUE(waitIdle());
             EXPECT_TRUE(isOpen("@agentSlistForm:box")) << "a refusal keeps the window";
             press(Qt::Key_Escape);
         },
         "1025 编辑"},
        {"充值余额, the reply lost, the notice closed by Enter", "更多", "充值余额",
         [this] {
             service().reply("setAppAgentPrice", standin::Reply::dropped());
             service().reply("getAppAgentList", jsonReply(twentyAgents(true)));
         },
         nothing,
         [this] {
             QTest::keyClicks(focused(), "12.5");
             press(Qt::Key_Return);
         },
         "1025 更多"},
        {"删除代理, both questions confirmed: the agent is gone", "更多", "删除代理",
         [this] { service().reply("getAppAgentList", jsonReply(twentyAgents(true, 1025))); },
         nothing, nothing, "the list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service().reply("getAppAgentList", jsonReply(twentyAgents(false)));
        service().reply("setAppAgentList", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
        agents().show("agentList");
        ASSERT_EQ(agents().cell(1, "id"), "1025");
        c.before();
        // A question waits for the list behind it to be filled again, then Enter on 确定 answers
        // it; a notice is closed by Enter where it opens.
        setConfirmWaitHook([this] {
            EXPECT_TRUE(waitIdle());
            settle();
            if (kit::isShown(el("@layerSure:cancel"))) {
                EXPECT_TRUE(tabTo(el("@layerSure:oper")));
            }
            press(Qt::Key_Return);
        });
        ASSERT_TRUE(tabTo(agents().rowButton(1, c.button)));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        if (c.item != nullptr) {
            ASSERT_TRUE(tabTo(menuItem(c.item)));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitIdle());
        }
        c.whileOpen();
        c.road();
        ASSERT_TRUE(waitIdle());
        settle();
        setConfirmWaitHook(nullptr);
        EXPECT_EQ(kit::findByName("@agentSlistForm:box"), 0);
        EXPECT_EQ(kit::findByName("@agentSlistPrice:box"), 0);
        const kit::Handle h = kit::detail::reg().handleOf(focused());
        const int row = kit::listRowOf(agents().list(), h);
        const std::string stop = h == agents().list() ? "the list"
                                 : row < 0            ? "elsewhere: " + kit::name(h)
                                           : agents().cell(row, "id") + " " + kit::text(h);
        EXPECT_EQ(stop, c.expected);
        if (row >= 0) {
            const auto* view = dynamic_cast<QAbstractScrollArea*>(widgetOf(agents().list()));
            const QRect at(focused()->mapTo(view->viewport(), QPoint(0, 0)), focused()->size());
            EXPECT_TRUE(view->viewport()->rect().contains(at)) << "the control shows whole";
        }
    }
}

// Every list page and list window: six records from its sample list's first row, each with an id
// of its own.
class RowOpenedScopesTest : public ConsoleTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        for (const RegisteredList& l : registeredLists()) {
            if (l.name == GetParam()) {
                m_list = l;
            }
        }
        m_page = m_list.view;
        ASSERT_NE(m_page, nullptr);
        if (!m_list.window) {
            addPage("back", "", GetParam(), *m_page);
        }
        const nlohmann::json sample = nlohmann::json::parse(
            fileText(sourceDir() + "/tests/standin/fixtures/" + m_page->spec().api + ".json"));
        for (const bool moved : {false, true}) {
            nlohmann::json reply = sample;
            reply["data"] = nlohmann::json::array();
            for (int i = 0; i < kRows; ++i) {
                nlohmann::json row = sample["data"][0];
                const int id = 2000 + (moved ? (i + kMovedBy) % kRows : i);
                row["id"] =
                    row["id"].is_string() ? nlohmann::json(std::to_string(id)) : nlohmann::json(id);
                reply["data"].push_back(row);
            }
            reply["count"] = kRows;
            (moved ? m_moved : m_inOrder) = reply;
        }
        service().reply(m_page->spec().api, jsonReply(m_inOrder));
        kit::setSize(mainWindow(), 1280, 800);
        kit::adjustLayout(mainWindow());
        activateMainWindow();
    }
    void TearDown() override {
        setConfirmWaitHook(nullptr);
        closeMoreMenu();
        m_page->leave();
        ConsoleTest::TearDown();
    }

    // The list filled from `reply`, the reply handled.
    void reload(const nlohmann::json& reply) {
        service().reply(m_page->spec().api, jsonReply(reply));
        const std::size_t before = countOf(m_page->spec().api);
        m_page->reloadWhenIdle();
        waitForRecord(m_page->spec().api, before + 1);
        ASSERT_TRUE(waitIdle());
        settle(std::chrono::milliseconds(30));
    }
    // The row's shown button with that caption (0 when none).
    kit::Handle rowButton(int row, const std::string& caption) const {
        ListDriver driver(const_cast<RowOpenedScopesTest&>(*this), *m_page);
        return driver.rowButton(row, caption);
    }
    // The captions of the row's buttons that Tab stops at, in the row's order.
    std::vector<std::string> rowButtonCaptions(int row) const {
        std::vector<std::string> captions;
        for (const int id : {101, 102, 103, 104}) {
            const kit::Handle b = kit::listTemplateObject(m_page->list(), row, id);
            if (b != 0 && kit::isShown(b) && kit::detail::takesTab(widgetOf(b))) {
                const std::string text = kit::text(b);
                captions.push_back(text.empty() ? kit::toolTip(b) : text);
            }
        }
        return captions;
    }
    // The record and caption of the row control holding the focus, "the list" for the list,
    // else what else holds it.
    std::string focusedStop() const {
        QWidget* focus = focused();
        const kit::Handle h = kit::detail::reg().handleOf(focus);
        if (h == m_page->list()) {
            return "the list";
        }
        const int row = kit::listRowOf(m_page->list(), h);
        if (row >= 0) {
            const int id = columnIndex(m_page->list(), "id");
            const std::string text = kit::text(h);
            return "record " + kit::listCell(m_page->list(), row, id) + " " +
                   (text.empty() ? kit::toolTip(h) : text);
        }
        const std::string name = kit::name(h);
        return "elsewhere: " +
               (name.empty()
                    ? std::string(focus != nullptr ? focus->metaObject()->className() : "nothing")
                    : name);
    }
    // Whether a window, question or menu is open over the list's page or window.
    bool scopeOpen() const {
        const kit::detail::ElementRec* top = kit::detail::topKeyScope(widgetOf(mainWindow()));
        return top != nullptr && top->modal &&
               !(m_list.window && top->handle == m_page->view().root());
    }
    // The page shown, or the list window opened, its first load handled.
    void showList() {
        if (m_list.window) {
            m_page->open(m_list.context);
        } else {
            ASSERT_TRUE(navigateTo("back", GetParam(), true));
        }
        ASSERT_TRUE(waitIdle());
        kit::processEvents();
    }

    // Refilled, row 1's record stands in row 3. The rows the list gives back to its spares are
    // taken again last first: row 1's widget shows row 4's record.
    static constexpr int kRows = 6;
    static constexpr int kMovedBy = 4;
    RegisteredList m_list;
    ListView* m_page = nullptr;
    nlohmann::json m_inOrder;
    nlohmann::json m_moved;
};

// What opens from a row of the list by keys: its buttons, and each item of a button's menu (and
// the menu itself). Each is closed by Esc and by Enter on its ✕ after the list was filled again
// with the records in another order: the focus is on the same record's control (row 1's record
// now stands in row 3), or, for a menu item, on the button that opened the menu.
TEST_P(RowOpenedScopesTest, EachClosedByEachRoadAfterAReloadGivesTheFocusToTheSameRecord) {
    showList();
    struct Opener {
        std::string button;
        std::string item;  // a menu's item; "" for the button alone
    };
    std::vector<Opener> openers;
    setConfirmWaitHook([] { press(Qt::Key_Escape); });  // a question: declined
    for (const std::string& caption : rowButtonCaptions(1)) {
        ASSERT_TRUE(tabTo(rowButton(1, caption))) << caption;
        press(Qt::Key_Return);
        ASSERT_TRUE(waitIdle());
        const bool menu = moreMenuLayer() != 0;
        openers.push_back({caption, ""});
        for (const std::string& item :
             menu ? ListDriver::menuItems() : std::vector<std::string>{}) {
            openers.push_back({caption, item});
        }
        while (scopeOpen()) {
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitIdle());
        }
        if (!m_page->isShown()) {
            showList();  // the button left the page
        }
    }
    setConfirmWaitHook(nullptr);
    ASSERT_FALSE(openers.empty()) << "row 1 shows no button";
    int closed = 0;
    for (const Opener& o : openers) {
        for (const bool byCross : {false, true}) {
            SCOPED_TRACE(o.button + (o.item.empty() ? "" : " → " + o.item) +
                         (byCross ? ", Enter on ✕" : ", Esc"));
            if (!m_page->isShown()) {
                showList();
            }
            reload(m_inOrder);
            kit::setFocus(m_page->list());
            const std::string record = kit::listCell(m_page->list(), 1, 0);
            // The list filled again behind what opened, then that closed by the road. A
            // question does both inside its own wait.
            bool done = false;
            const auto reloadAndClose = [&] {
                if (done || !scopeOpen()) {
                    return;
                }
                done = true;
                reload(m_moved);
                EXPECT_EQ(kit::listCell(m_page->list(), 3, 0), record);
                const kit::detail::ElementRec* top =
                    kit::detail::topKeyScope(widgetOf(mainWindow()));
                // A menu has no ✕, and a window whose code editor keeps Tab has its ✕ out of
                // Tab's reach: Esc either way.
                if (byCross && top != nullptr && top->escapeButton != 0 &&
                    tabTo(top->escapeButton)) {
                    press(Qt::Key_Return);
                } else {
                    press(Qt::Key_Escape);
                }
            };
            setConfirmWaitHook(reloadAndClose);
            ASSERT_TRUE(tabTo(rowButton(1, o.button)));
            press(Qt::Key_Return);
            ASSERT_TRUE(waitIdle());
            if (!o.item.empty()) {
                ASSERT_TRUE(tabTo(menuItem(o.item)));
                press(Qt::Key_Return);
                ASSERT_TRUE(waitIdle());
            }
            reloadAndClose();
            setConfirmWaitHook(nullptr);
            if (!done) {
                continue;  // it opened nothing over the page (a page of its own, a browser)
            }
            ASSERT_TRUE(waitIdle());
            settle(std::chrono::milliseconds(30));
            EXPECT_FALSE(scopeOpen());
            EXPECT_EQ(focusedStop(), "record " + record + " " + o.button);
            ++closed;
            while (scopeOpen()) {
                press(Qt::Key_Escape);
                ASSERT_TRUE(waitIdle());
            }
        }
    }
    if (closed == 0) {
        GTEST_SKIP() << "nothing opens over the page from its rows";
    }
}

// The list pages and windows whose rows have buttons.
std::vector<std::string> listsWithRowButtons() {
    std::vector<std::string> names;
    for (const RegisteredList& l : registeredLists()) {
        if (!l.view->spec().eventColumns.empty()) {
            names.emplace_back(l.name);
        }
    }
    return names;
}

std::string routeName(const ::testing::TestParamInfo<std::string>& info) {
    return paramName(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryList, RowOpenedScopesTest, ::testing::ValuesIn(listsWithRowButtons()),
                         routeName);

}  // namespace
}  // namespace kd::testing
