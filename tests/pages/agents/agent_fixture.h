#pragma once
// The agent pages against the stand-in: both pages registered, the sample agents of the
// fixtures, and short ways to reach the windows' elements.

#include <string>

#include "pages/agents/agent_pages.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"

namespace kd::testing {

class AgentPagesTest : public ConsoleTest {
protected:
    void addTestPages() override {
        addPage("back", "代理商列表", "agentList", agentListPage());
        addPage("back", "代理商充值卡", "agentCardList", agentCardListPage());
    }

    // The agent list shown, its first load handled. Sample row 1 is "shenzhen_wu" (id 1031).
    ListDriver& agents() {
        if (!agentListPage().isShown()) {
            m_agents.show("agentList");
        }
        return m_agents;
    }
    // The agents' recharge card list shown, its first load handled.
    ListDriver& cards() {
        if (!agentCardListPage().isShown()) {
            m_cards.show("agentCardList");
        }
        return m_cards;
    }

    // The sample agent list with its first row changed.
    static nlohmann::json agentsWithFirstRow(const nlohmann::json& changed) {
        nlohmann::json reply = nlohmann::json::parse(
            fileText(sourceDir() + "/tests/standin/fixtures/getAppAgentList.json"));
        reply["data"][0].update(changed);
        return reply;
    }

    // A window's element is live (the window is open).
    static bool isOpen(const std::string& path) { return kit::findByName(path) != 0; }

    // The request `action` sends to `api`, its reply handled; a request that never comes
    // fails the test.
    nlohmann::ordered_json sentBy(const std::string& api, const std::function<void()>& action) {
        const nlohmann::ordered_json data = nextRequest(api, action);
        EXPECT_TRUE(waitIdle());
        return data;
    }
    // Nothing reaches `api` while `action` runs and its replies settle.
    void expectNothingSent(const std::string& api, const std::function<void()>& action) {
        const std::size_t before = countOf(api);
        action();
        settle(std::chrono::milliseconds(100));
        EXPECT_EQ(countOf(api), before) << api;
    }

    ListDriver m_agents{*this, agentListPage()};
    ListDriver m_cards{*this, agentCardListPage()};
};

}  // namespace kd::testing
