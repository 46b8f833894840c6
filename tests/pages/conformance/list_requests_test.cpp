// Every list's requests held against the API table: its first load and a change of page size, and
// for the lists with a filter window the load with the filter applied as it opened and with values
// chosen. The fixture checks each request the stand-in received (the combo lists included).

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "service/reference_cache.h"
#include "tests/pages/conformance/conformance_fixture.h"

namespace kd {

void PrintTo(const RegisteredList& list, std::ostream* out);

}  // namespace kd

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

class ListRequestsTest : public ConformanceFixture,
                         public ::testing::WithParamInterface<RegisteredList> {};

TEST_P(ListRequestsTest, LoadAndPageSizeFollowTheTable) {
    ListDriver driver(*this, *GetParam().view);
    expectConforms(GetParam().view->spec().api, GetParam().window ? driver.open(GetParam().context)
                                                                  : driver.show(GetParam().name));
    expectConforms(GetParam().view->spec().api, driver.pageSize(1));
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListRequestsTest, ::testing::ValuesIn(registeredLists()),
                         [](const ::testing::TestParamInfo<RegisteredList>& param) {
                             return paramName(param.param.name);
                         });

class SoftwareListTest : public ConformanceFixture {};

// The lists whose software filter departs from the rule below.
struct SoftwareFilter {
    const char* list;
    bool asks;   // the showing asks for the software list
    bool keeps;  // and keeps a fresh one an hour
};
const SoftwareFilter kSoftwareDepartures[] = {
    {"card/cardLog", true, false},     // its fill never writes the cache
    {"card/cardRecord", true, false},  // nor does this one
    {"agentCardList", false, false},   // the page never fills its software element
};

// The software list behind a list's software filter: a page keeps a list fresh from the service
// for an hour, so that showing it again asks nothing; a window's combo only fills from it.
TEST_F(SoftwareListTest, PagesKeepTheSoftwareListAnHourWindowsOnlyFillFromIt) {
    for (const RegisteredList& list : registeredLists()) {
        SCOPED_TRACE(list.name);
        cacheClear();
        ListDriver driver(*this, *list.view);
        const auto showList = [&] {
            if (list.window) {
                driver.open(list.context);
            } else {
                driver.show(list.name);
            }
            settleAll();
        };
        const std::size_t before = countOf("getAppGroup");
        showList();
        SoftwareFilter filter{"", true, !list.window};
        for (const SoftwareFilter& departure : kSoftwareDepartures) {
            if (list.name == departure.list) {
                filter = departure;
            }
        }
        if (list.view->view().findElement("software") == 0 || !filter.asks) {
            EXPECT_EQ(countOf("getAppGroup"), before);
        } else {
            EXPECT_EQ(countOf("getAppGroup"), before + 1);
            EXPECT_EQ(cacheGet("appGroup").empty(), !filter.keeps);
            showList();
            EXPECT_EQ(countOf("getAppGroup"), before + (filter.keeps ? 1 : 2));
        }
        if (list.window) {
            list.view->close();
        }
    }
}

struct FilterCase {
    const char* route;   // the list page
    const char* screen;  // its filter window's layout
    // Chosen in the filter window: "name" = a text typed, "#name" = the combo item at an index.
    std::vector<std::pair<std::string, std::string>> chosen;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.route;
}

class FilteredListTest : public ConformanceFixture,
                         public ::testing::WithParamInterface<FilterCase> {
protected:
    // The list request that applying the filter window sends, the window opened from the list's
    // "screen" button and `chosen` entered first.
    ojson applyFilter(ListDriver& driver,
                      const std::vector<std::pair<std::string, std::string>>& chosen) {
        driver.clickToolbar("screen");
        settleAll();
        const std::string prefix = std::string("@") + GetParam().screen + ":";
        for (const auto& [name, value] : chosen) {
            if (name[0] == '#') {
                kit::sendInput(el(prefix + name.substr(1)), kit::Event::ComboSelected,
                               std::stoi(value));
            } else {
                type(prefix + name, value);
            }
            settleAll();
        }
        return driver.sent([&] { click(prefix + "oper"); });
    }
};

TEST_P(FilteredListTest, TheFilteredLoadFollowsTheTable) {
    const RegisteredList* list = registeredList(GetParam().route);
    ASSERT_NE(list, nullptr);
    ListDriver driver(*this, *list->view);
    driver.show(list->name);
    const std::string& api = list->view->spec().api;
    {
        SCOPED_TRACE("applied as it opened");
        expectConforms(api, applyFilter(driver, {}));
    }
    {
        SCOPED_TRACE("applied with values chosen");
        expectConforms(api, applyFilter(driver, GetParam().chosen));
    }
    expectConforms(api, driver.pageSize(1));
}

const FilterCase kFilters[] = {
    {"card/card", "cardSlistScreen", {{"#software", "1"}, {"#state", "1"}, {"cdkey", "ABC"}}},
    {"card/cardLog",
     "cardSlistEmployScreen",
     {{"#software", "1"}, {"cdkey", "ABC"}, {"userName", "player"}}},
    {"user/userSlist",
     "userSlistScreen",
     {{"#software", "1"}, {"#state", "1"}, {"user", "player"}, {"open", "2"}}},
    {"user/cdkeySlist",
     "cdkeySlistScreen",
     {{"#software", "1"}, {"#state", "1"}, {"cdkey", "ABC"}, {"open", "2"}}},
};

INSTANTIATE_TEST_SUITE_P(EveryFilter, FilteredListTest, ::testing::ValuesIn(kFilters),
                         [](const ::testing::TestParamInfo<FilterCase>& param) {
                             return paramName(param.param.route);
                         });

}  // namespace
}  // namespace kd::testing
