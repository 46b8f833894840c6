#include "tests/pages/software/project_pages_fixture.h"

namespace kd::testing {

void ProjectPagesTest::SetUp() {
    ConsoleTest::SetUp();
    setConfirmWaitHook([this] { m_asked.push_back(textOf("@layerSure:msg")); });
}

void ProjectPagesTest::TearDown() {
    // Cleared first, so no later confirmation reaches this fixture's m_asked after teardown
    // begins.
    setConfirmWaitHook({});
    ConsoleTest::TearDown();
}

void ProjectPagesTest::addTestPages() {
    addPage("back", "变量列表", "soft/appVarList", variableListPage());
    addPage("back", "推荐列表", "soft/appReferral", referralListPage());
    addPage("back", "留言列表", "soft/Message", messageListPage());
    addPage("back", "黑名单列表", "soft/Black", blacklistPage());
    addPage("back", "调用接口", "system/inlet/api", apiDocPage());
    addPage("back", "接口算法", "system/inlet/algoApi", algorithmBindingPage());
}

json ProjectPagesTest::fixture(const std::string& api) {
    return json::parse(fileText(sourceDir() + "/tests/standin/fixtures/" + api + ".json"));
}

}  // namespace kd::testing
