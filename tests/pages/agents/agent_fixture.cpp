#include "tests/pages/agents/agent_fixture.h"

namespace kd::testing {

void AgentPagesTest::addTestPages() {
    addPage("back", "代理商列表", "agentList", agentListPage());
    addPage("back", "代理商充值卡", "agentCardList", agentCardListPage());
}

nlohmann::json AgentPagesTest::agentsWithFirstRow(const nlohmann::json& changed) {
    nlohmann::json reply = nlohmann::json::parse(
        fileText(sourceDir() + "/tests/standin/fixtures/getAppAgentList.json"));
    reply["data"][0].update(changed);
    return reply;
}

}  // namespace kd::testing
