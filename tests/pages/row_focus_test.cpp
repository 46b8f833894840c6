// The focus that comes back to a list's row comes back to the record the user chose. A list
// binds its row widgets to other records as it reloads (and as it scrolls): a window, question
// or menu opened from a row and closed after a reload gives the focus to the same record's
// control wherever the record now stands, or to the list when the record has gone; never to the
// widget that now shows another record.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/registry.h"
#include "tests/pages/agents/agent_fixture.h"

namespace kd::testing {
namespace {

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}

QWidget* focused() {
    QWidget* window = widgetOf(mainWindow());
    return window != nullptr ? window->focusWidget() : nullptr;
}

void press(Qt::Key key) {
    QWidget* target = focused() != nullptr ? focused() : widgetOf(mainWindow());
    QTest::keyClick(target, key);
}

bool tabTo(kit::Handle control) {
    QWidget* target = widgetOf(control);
    for (int i = 0; i < 200 && target != nullptr; ++i) {
        if (focused() == target) {
            return true;
        }
        press(Qt::Key_Tab);
    }
    return false;
}

void activateMainWindow() {
    QWidget* window = widgetOf(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

kit::Handle menuItem(const std::string& caption) {
    const kit::Handle div = kit::findByName("@layerMore:div");
    for (int i = 0; div != 0 && i < kit::childCount(div); ++i) {
        const kit::Handle item = kit::childAt(div, i);
        if (kit::isShown(item) && kit::text(item) == caption) {
            return item;
        }
    }
    return 0;
}

// Twenty agents, ids 1024 to 1043: more than a 1024x768 window shows.
nlohmann::json twentyAgents(bool reversed) {
    const nlohmann::json sample = nlohmann::json::parse(
        fileText(sourceDir() + "/tests/standin/fixtures/getAppAgentList.json"));
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) {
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
    reply["count"] = 20;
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

}  // namespace
}  // namespace kd::testing
