// The pages that are no list (home, personal information, interface documents, batch query):
// shown and used as a user does, each request held against the API table.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pages/account/home_page.h"
#include "pages/account/personal_info_page.h"
#include "pages/cards/card_batch_page.h"
#include "pages/software/api_doc_page.h"
#include "tests/pages/conformance/conformance_fixture.h"
#include "ui/layers.h"

namespace kd::testing {
namespace {

struct PageCase {
    const char* name;
    const char* route;
    // In order: an element and a text typed into it; "" to click it, "?" to click it and answer
    // its one question yes, "#<index>" to pick that item of a combo.
    std::vector<std::pair<std::string, std::string>> steps;
    const char* api;  // the request the steps end with (or the page sends when shown)
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageRequestsTest : public ConformanceFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    void addTestPages() override {
        ConformanceFixture::addTestPages();
        addPage("back", "", "home/dev", homePage());
        addPage("back", "", "personal/info", personalInfoPage());
        addPage("back", "", "system/inlet/api", apiDocPage());
        addPage("back", "", "card/cardSlistBatch", cardBatchPage());
    }
    void settleAll() {
        EXPECT_TRUE(waitIdle());
        EXPECT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
        kit::processEvents();
    }
};

TEST_P(PageRequestsTest, RequestsFollowTheTable) {
    const PageCase& c = GetParam();
    navigateTo("back", c.route, true);
    settleAll();
    const std::size_t before = GetParam().steps.empty() ? 0 : countOf(c.api);
    for (const auto& [element, text] : c.steps) {
        if (text.empty()) {
            click(element);
        } else if (text == "?") {
            setNextConfirmAnswers({true});
            click(element);
        } else if (text[0] == '#') {
            kit::sendInput(el(element), kit::Event::ComboSelected, std::stoi(text.substr(1)));
        } else {
            type(element, text);
        }
        settleAll();
    }
    expectConforms(c.api, waitForRequest(c.api, before + 1));
}

const PageCase kPages[] = {
    {"Home", "home/dev", {}, "getHomeInfo"},
    {"PersonalInformation", "personal/info", {}, "getPersonalInfo"},
    {"PersonalBasics", "personal/info", {{"@personal:baseOper", "?"}}, "setPersonalInfo"},
    {"PersonalPassword",
     "personal/info",
     {{"@personal:pwdOld", "old12345"},
      {"@personal:pwdNew", "new12345"},
      {"@personal:pwdNews", "new12345"},
      {"@personal:pwdOper", "?"}},
     "setPersonalPwd"},
    {"PersonalMonitor",
     "personal/info",
     {{"@personal:posFee", "1.5"}, {"@personal:posOper", "?"}},
     "setPersonalPos"},
    {"InterfaceDocuments", "system/inlet/api", {}, "getAppInletList"},
    {"BatchQuery",
     "card/cardSlistBatch",
     {{"@cardSlistBatch:software", "#1"},
      {"@cardSlistBatch:cdkey",
       "0123456789abcdef0123456789abcdef\n\nfedcba9876543210fedcba9876543210"},
      {"@cardSlistBatch:search", ""}},
     "getAppCardBatch"},
};

INSTANTIATE_TEST_SUITE_P(EveryPage, PageRequestsTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kd::testing
