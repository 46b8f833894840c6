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
    // In order: an element and a text typed into it; "" to click it, "?<question>" to click it
    // and answer that one question yes, "!<message>" to click it and close the message it shows,
    // "#<index>" to pick that item of a combo, "*<id>" to click the group's child of that id,
    // "^<index>" its child at that index.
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
};

// Shows the page of the case in `container`, takes its steps and holds the request they end
// with against the table.
void runCase(ConsoleTest& test, const char* container, const PageCase& c) {
    navigateTo(container, c.route, true);
    settleAll();
    const std::size_t before = c.steps.empty() ? 0 : test.countOf(c.api);
    for (const auto& [element, text] : c.steps) {
        if (text.empty()) {
            click(element);
        } else if (text[0] == '?') {
            setNextConfirmAnswers({yes(text.substr(1))});
            click(element);
        } else if (text[0] == '!') {
            setNextConfirmAnswers({notice(text.substr(1))});
            click(element);
        } else if (text[0] == '^') {
            kit::click(kit::childAt(el(element), std::stoi(text.substr(1))));
        } else if (text[0] == '*') {
            kit::click(kit::childById(el(element), std::stoi(text.substr(1))));
        } else if (text[0] == '#') {
            kit::sendInput(el(element), kit::Event::ComboSelected, std::stoi(text.substr(1)));
        } else {
            type(element, text);
        }
        settleAll();
    }
    expectConforms(c.api, test.waitForRequest(c.api, before + 1));
}

TEST_P(PageRequestsTest, RequestsFollowTheTable) {
    runCase(*this, "back", GetParam());
}

const PageCase kPages[] = {
    {"Home", "home/dev", {}, "getHomeInfo"},
    {"Renewal",
     "home/dev",
     {{"@homeDev:rene", ""},
      {"@homeRenew:type", "*1"},
      {"@homeRenew:price", "*2"},
      {"@homeRenew:oper", ""}},
     "addHomeRenew"},
    {"PlanPrice",
     "home/dev",
     {{"@homeDev:pack", ""}, {"@homePack:pack", "^0"}, {"@homePack:time", "*3"}},
     "getHomePrice"},
    {"PlanPurchase",
     "home/dev",
     {{"@homeDev:pack", ""},
      {"@homePack:pack", "^1"},
      {"@homePack:time", "*1"},
      {"@homePack:checkClause", ""},
      {"@homePack:oper", ""}},
     "addHomepack"},
    {"PersonalInformation", "personal/info", {}, "getPersonalInfo"},
    {"PersonalStore",
     "personal/info",
     {{"@personal:storeName", "小店"}, {"@personal:storeOper", "?是否修改商家配置?"}},
     "setPersonalStore"},
    {"PersonalBasics",
     "personal/info",
     {{"@personal:baseOper", "?是否修改用户资料?"}},
     "setPersonalInfo"},
    {"PersonalPassword",
     "personal/info",
     {{"@personal:pwdOld", "old12345"},
      {"@personal:pwdNew", "new12345"},
      {"@personal:pwdNews", "new12345"},
      {"@personal:pwdOper", "?是否修改用户密码?"}},
     "setPersonalPwd"},
    {"PersonalMonitor",
     "personal/info",
     {{"@personal:posFee", "1.5"}, {"@personal:posOper", "?是否修改监控配置?"}},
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

namespace kd::testing {
namespace {

// The login, registration and retrieval pages, before any session.
class BeforeLoginRequestsTest : public BeforeLoginTest,
                                public ::testing::WithParamInterface<PageCase> {
protected:
    void TearDown() override {
        settleAll();
        expectAllConform(service());
        BeforeLoginTest::TearDown();
    }
};

TEST_P(BeforeLoginRequestsTest, RequestsFollowTheTable) {
    runCase(*this, "main", GetParam());
}

const PageCase kBeforeLogin[] = {
    {"VersionCheck", "login", {}, "getClientInfo"},
    {"Login",
     "login",
     {{"@login:user", "kestrel"},
      {"@login:pwd", "kestrel123"},
      {"@login:code", "1234"},
      {"@login:login", ""}},
     "login"},
    {"RegistrationCode",
     "register",
     {{"@register:user", "kestrel01"},
      {"@register:pwd", "secret123"},
      {"@register:qq", "123456"},
      {"@register:phone", "13800000000"},
      {"@register:code", "1234"},
      {"@register:agree", ""},
      {"@register:mge", ""}},
     "getRegMsg"},
    {"Registration",
     "register",
     {{"@register:user", "kestrel01"},
      {"@register:pwd", "secret123"},
      {"@register:qq", "123456"},
      {"@register:phone", "13800000000"},
      {"@register:mgeCode", "123456"},
      {"@register:agree", ""},
      {"@register:reg", "!注册成功,请前往登录."}},
     "userReg"},
    {"RetrievalCode",
     "retrieve",
     {{"@retrieve:user", "kestrel01"},
      {"@retrieve:pwd", "secret123"},
      {"@retrieve:phone", "13800000000"},
      {"@retrieve:code", "1234"},
      {"@retrieve:mge", ""}},
     "getRetMsg"},
    {"Retrieval",
     "retrieve",
     {{"@retrieve:user", "kestrel01"},
      {"@retrieve:pwd", "secret123"},
      {"@retrieve:phone", "13800000000"},
      {"@retrieve:mgeCode", "123456"},
      {"@retrieve:ret", "!密码修改成功,请前往登录."}},
     "userRet"},
};

INSTANTIATE_TEST_SUITE_P(EveryPageBeforeLogin, BeforeLoginRequestsTest,
                         ::testing::ValuesIn(kBeforeLogin),
                         [](const ::testing::TestParamInfo<PageCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kd::testing
