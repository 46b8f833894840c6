// What a list page's search bar holds goes with its search: every text typed and every combo
// choice is the request's own member, with the value the user entered (a filter member that is
// dropped, left at its default or read from another element fails its case).

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/pages/conformance/conformance_fixture.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

struct SearchCase {
    const char* route;
    // "name" = a text typed into the element, "#name" = the combo's item at that index chosen
    std::vector<std::pair<std::string, std::string>> entered;
    const char* sent;  // the members the search request must carry, with these values
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.route;
}

class SearchBarTest : public ConformanceFixture,
                      public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchBarTest, TheSearchSendsWhatTheBarHolds) {
    const RegisteredList* list = registeredList(GetParam().route);
    ASSERT_NE(list, nullptr) << GetParam().route;
    ListDriver driver(*this, *list->view);
    driver.show(GetParam().route);
    settleAll();
    for (const auto& [name, value] : GetParam().entered) {
        if (name[0] == '#') {
            kit::sendInput(list->view->view().element(name.substr(1)), kit::Event::ComboSelected,
                           std::stoi(value));
        } else {
            setEditText(list->view->view().element(name), value);
        }
        settleAll();
    }
    const ojson request = driver.sent([&] { kit::click(list->view->view().element("search")); });
    const ojson wanted = ojson::parse(GetParam().sent);
    for (const auto& [member, value] : wanted.items()) {
        EXPECT_EQ(request.value(member, ojson()), value) << member << "\n  " << request.dump();
    }
    EXPECT_EQ(request["curr"], 1);
}

// The software combos list the stand-in's two software: index 2 is software 2.
const SearchCase kSearchCases[] = {
    {"user/onlineSlist",
     {{"#software", "2"}, {"#type", "2"}, {"userName", "alice 01"}},
     R"({"appid":2,"type":2,"userName":"alice 01"})"},
    {"user/groupSlist",
     {{"#software", "2"}, {"name", "会员 组"}},
     R"({"appid":2,"name":"会员 组"})"},
    {"user/userSlist",
     {{"#software", "2"}, {"userName", "user12"}},
     R"({"appid":2,"userName":"user12"})"},
    {"user/cdkeySlist", {{"#software", "2"}, {"cdkey", "AB12"}}, R"({"appid":2,"cdkey":"AB12"})"},
    {"agentList", {{"name", "深圳"}}, R"({"name":"深圳"})"},
    {"agentCardList", {{"cdkey", "K-1"}}, R"({"cdkey":"K-1"})"},
    {"personal/charge", {{"order", "2026121"}}, R"({"order":"2026121"})"},
    {"soft/appList", {{"name", "工具"}}, R"({"name":"工具"})"},
    {"soft/appVarList", {{"#software", "2"}, {"name", "key_1"}}, R"({"appid":2,"name":"key_1"})"},
    {"soft/appReferral", {{"#software", "2"}}, R"({"appid":2})"},
    {"soft/Message", {{"#software", "2"}}, R"({"appid":2})"},
    {"soft/Black", {{"#software", "2"}}, R"({"appid":2})"},
    {"system/inlet/algoApi", {{"#software", "2"}}, R"({"appid":2})"},
    {"card/cards", {{"#software", "2"}}, R"({"appid":2})"},
    {"card/card", {{"#software", "2"}, {"cdkey", "AB12"}}, R"({"appid":2,"cdkey":"AB12"})"},
    {"card/cardLog",
     {{"#software", "2"}, {"cdkey", "AB12"}, {"userName", "bob"}},
     R"({"appid":2,"cdkey":"AB12","userName":"bob"})"},
    {"card/cardRecord", {{"#software", "2"}}, R"({"appid":2})"},
    {"store/class", {{"name", "激活码"}}, R"({"name":"激活码"})"},
    // State item 1 is "未支付", code 0 (item 0, "全部状态", is -1).
    {"store/order",
     {{"#type", "2"}, {"#state", "1"}, {"name", "O-7"}},
     R"({"type":2,"state":0,"name":"O-7"})"},
    {"pay/config", {{"name", "主账户"}}, R"({"name":"主账户"})"},
    {"pay/record", {{"#type", "2"}, {"name", "转账"}}, R"({"type":2,"name":"转账"})"},
};

INSTANTIATE_TEST_SUITE_P(EverySearchBar, SearchBarTest, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& param) {
                             return paramName(param.param.route);
                         });

}  // namespace
}  // namespace kd::testing
