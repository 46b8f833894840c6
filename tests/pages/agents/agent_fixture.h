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
    void addTestPages() override;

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
    static nlohmann::json agentsWithFirstRow(const nlohmann::json& changed);

    // A window's element is live (the window is open).
    static bool isOpen(const std::string& path) { return kit::findByName(path) != 0; }

    ListDriver m_agents{*this, agentListPage()};
    ListDriver m_cards{*this, agentCardListPage()};
};

}  // namespace kd::testing
