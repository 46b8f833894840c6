// The API table itself: every row readable, the check catching what it is for, and the table
// and the console's code naming the same APIs.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/pages/conformance/api_table.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

using nlohmann::ordered_json;

// Each unreadable member of every row is its own failure, prefixed with the row's API, so one bad
// row does not hide another.
TEST(ApiTable, EveryRowIsReadable) {
    for (const ApiRow& row : apiTable()) {
        for (const std::string& problem : rowSyntaxProblems(row)) {
            ADD_FAILURE() << row.api << ": " << problem;
        }
    }
}

// The check against a small row of every kind of member.
TEST(ApiTable, TheCheckFindsEveryKindOfDeparture) {
    // A fully conforming request: integers where the row wants integers, 2.5 and 1 both accepted
    // as numbers, and a null between two objects of `info` accepted by the `[{...}]?` member.
    EXPECT_EQ(conformanceProblems("addAppCardLmport", ordered_json::parse(R"({"user":"u",
        "token":"t","data":{"appid":7,"cardsid":2,"pay":0,"info":[{"cdkey":"k","time":5,
        "tally":2.5},null,{"cdkey":"m","time":0,"tally":1}]}})")),
              std::vector<std::string>{});

    // The expected lines are compared as a whole vector, so an extra line or a reworded one fails
    // as well.
    struct Case {
        const char* what;
        const char* api;
        const char* request;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a state sent as its caption",
         "setMallClassList",
         R"({"user":"u","token":"t","data":{"classid":5,"name":"n","state":"上架中","sort":1,
             "remarks":""}})",
         {R"(data.state is "上架中", not an integer)"}},
        {"an integer sent as a real number",
         "setAppCardList",
         R"({"user":"u","token":"t","data":{"cardid":3.0,"type":1}})",
         {"data.cardid is 3.0, not an integer"}},
        {"a number may travel as an integer",
         "setAppAgentPrice",
         R"({"user":"u","token":"t","data":{"agentid":3,"price":12,"remarks":""}})",
         {}},
        {"a missing member",
         "setAppAgentPwd",
         R"({"user":"u","token":"t","data":{"agentid":3,"pwd":"secret"}})",
         {"missing member data.username"}},
        {"an extra member",
         "delAppList",
         R"({"user":"u","token":"t","data":[{"id":1,"appId":2}]})",
         {"extra member data[0].appId"}},
        {"members out of order",
         "getAppAgentRecordInfo",
         R"({"user":"u","token":"t","agentid":4,"id":9})",
         {"id comes after agentid, not before it"}},
        {"a text where an object belongs",
         "setAppAgentPower",
         R"({"user":"u","token":"t","agentid":4,"username":"a","power":"{}"})",
         {R"(power is "{}", not an object)"}},
        {"a null element where none may be",
         "delAppCardAdd",
         R"({"user":"u","token":"t","data":[null]})",
         {"data[0] is null, not an object"}},
        {"an API the table lacks",
         "getNothing",
         R"({})",
         {"getNothing has no row in the API table"}},
    };
    // The case's `what` is streamed after the comparison, so a mismatch names the departure it was
    // checking.
    for (const Case& c : cases) {
        EXPECT_EQ(conformanceProblems(c.api, ordered_json::parse(c.request)), c.problems) << c.what;
    }
}

// getAppCardLog has two rows, and each of its shapes passes on its own.
TEST(ApiTable, AListWithAStoredFilterMatchesItsSecondShape) {
    const ordered_json plain = ordered_json::parse(
        R"({"user":"u","token":"t","appid":0,"cdkey":"","userName":"","cardsid":-1,
            "agentid":-1,"curr":1,"limit":10})");
    EXPECT_EQ(conformanceProblems("getAppCardLog", plain), std::vector<std::string>{});
    const ordered_json filtered = ordered_json::parse(
        R"({"user":"u","token":"t","appid":0,"agentid":-1,"cardsid":-1,"cdkey":"",
            "userName":"","lifeType":0,"lifeTime":"","lifeTimes":"","remarks":"","curr":1,
            "limit":10})");
    EXPECT_EQ(conformanceProblems("getAppCardLog", filtered), std::vector<std::string>{});
    // Removing remarks from the filtered request leaves it nearest the filtered row, so only that
    // member is reported and nothing of the plain shape's differences appears.
    ordered_json mixed = filtered;
    mixed.erase("remarks");
    EXPECT_EQ(conformanceProblems("getAppCardLog", mixed),
              std::vector<std::string>{"missing member remarks"});
}

// Every API name written in the console's code has a row, and every row names an API the code
// sends (a misspelt row would otherwise check nothing).
TEST(ApiTable, NamesTheSameApisAsTheCode) {
    namespace fs = std::filesystem;
    // Group 1 captures a quoted name: a verb prefix followed by an uppercase letter, or one of
    // three exact names. "getAppList" matches, while "getting" does not, because its fourth
    // character is lowercase.
    const std::regex apiName(
        R"re("((?:get|set|add|del|auther)[A-Z][A-Za-z]*|login|userReg|userRet)")re");
    // Literals of that shape that are no API of their own: a toolbar element, and the "api"
    // member of two requests (checked with their rows).
    const std::set<std::string> notApis = {"delSet", "autherAgentPriceSet",
                                           "autherAppCardRecordGet"};
    // A set, so a name written in many files counts once.
    std::set<std::string> inCode;
    for (const char* folder : {"pages", "app", "service", "ui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir() + "/" + folder)) {
            const std::string extension = entry.path().extension().string();
            // Only .cpp and .h files are read; every other file in the four folders is skipped.
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            const std::string text = fileText(entry.path().string());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), apiName);
                 it != std::sregex_iterator(); ++it) {
                if (notApis.count((*it)[1].str()) == 0) {
                    inCode.insert((*it)[1].str());
                }
            }
        }
    }
    // Without this guard, an empty scan (for example a wrong sourceDir) would pass the first loop
    // without checking anything.
    ASSERT_FALSE(inCode.empty());
    for (const std::string& api : inCode) {
        EXPECT_TRUE(inApiTable(api)) << api << " is sent by the code but has no row";
    }
    for (const ApiRow& row : apiTable()) {
        // Exactly 1 because inCode is a set; a row naming one of the notApis literals also fails
        // here, since those literals are never inserted.
        EXPECT_EQ(inCode.count(std::string(row.api)), 1u)
            << row.api << " has a row but the code never names it";
    }
}

}  // namespace
}  // namespace kd::testing
