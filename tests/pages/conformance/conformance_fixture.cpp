#include "tests/pages/conformance/conformance_fixture.h"

namespace kd::testing {

void expectConforms(const std::string& api, const nlohmann::ordered_json& request) {
    for (const std::string& problem : conformanceProblems(api, request)) {
        ADD_FAILURE() << api << ": " << problem << "\n  request: " << request.dump();
    }
}

void expectAllConform(const standin::StandinService& service) {
    for (const standin::RecordedRequest& request : service.requests()) {
        if (request.path.rfind("/user/", 0) == 0 || request.path == "/admin.html") {
            expectConforms(request.apiName, request.data);
        }
    }
}

void settleAll() {
    EXPECT_TRUE(waitFor([] { return !isLoading(); }));
    EXPECT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    kit::processEvents();
}

void ConformanceFixture::SetUp() {
    platform::setShellOpenHook([](const std::string&) { return true; });
    ConsoleTest::SetUp();
    setAlgorithmFolders({(m_dir / "algorithm").string()});
}

void ConformanceFixture::addTestPages() {
    for (const RegisteredList& list : registeredLists()) {
        if (!list.window) {
            addPage("back", "", list.name, *list.view);
        }
    }
}

void ConformanceFixture::TearDown() {
    waitIdle();
    waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); });
    expectAllConform(service());
    ConsoleTest::TearDown();
    setAlgorithmFolders({});
    platform::setShellOpenHook(nullptr);
}

const RegisteredList* ConformanceFixture::registeredList(const std::string& name) {
    static const std::vector<RegisteredList> lists = registeredLists();
    for (const RegisteredList& list : lists) {
        if (list.name == name) {
            return &list;
        }
    }
    return nullptr;
}

}  // namespace kd::testing
