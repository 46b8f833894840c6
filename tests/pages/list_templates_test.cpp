// Every registered list's columns against its item template: a copy cell or row button id the
// template lacks, or a bound column the list does not name, is a mistake that would otherwise
// only show as an empty cell or a dead button.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pages/family/list_view.h"
#include "pages/page_registry.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(' ', at);
        if (end != at) {
            out.push_back(text.substr(at, end - at));
        }
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

std::vector<std::string> attributeValues(const std::string& xml, const std::string& name) {
    std::vector<std::string> values;
    const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        values.push_back((*it)[1].str());
    }
    return values;
}

struct Template {
    std::set<std::string> ids;
    std::vector<std::string> binds;
};

Template readTemplate(const std::string& layout) {
    const std::string xml = fileText(sourceDir() + "/views/" + layout + "Temp.xml");
    Template t;
    for (const std::string& id : attributeValues(xml, "id")) {
        t.ids.insert(id);
    }
    t.binds = attributeValues(xml, "bind");
    return t;
}

// The problems of one list description; empty when it matches its template.
std::vector<std::string> templateProblems(const ListSpec& spec) {
    std::vector<std::string> problems;
    const Template t = readTemplate(spec.layout);
    if (t.ids.empty()) {
        return {"no item template " + spec.layout + "Temp.xml with ids"};
    }
    const std::vector<std::string> columns = words(spec.infoColumns);
    const std::set<std::string> columnSet(columns.begin(), columns.end());
    for (const std::string& id : words(spec.copyColumns)) {
        if (t.ids.count(id) == 0) {
            problems.push_back("复制列 " + id + ": no element with that id");
        }
    }
    for (const std::string& word : words(spec.eventColumns)) {
        const std::size_t dash = word.find('-');
        const std::string id = word.substr(0, dash);
        if (dash == std::string::npos || t.ids.count(id) == 0) {
            problems.push_back("事件列 " + word + ": no element with that id");
        }
        // A key that 信息列 does not name shows its button by column 0: allowed.
    }
    for (const std::string& bind : t.binds) {
        if (columnSet.count(bind) == 0) {
            problems.push_back("bind=\"" + bind + "\": not a column of 信息列");
        }
    }
    return problems;
}

TEST(ListTemplates, EveryRegisteredListMatchesItsItemTemplate) {
    const std::vector<RegisteredList> lists = registeredLists();
    ASSERT_FALSE(lists.empty());
    for (const RegisteredList& list : lists) {
        for (const std::string& problem : templateProblems(list.view->spec())) {
            ADD_FAILURE() << list.name << " (" << list.view->spec().layout << "): " << problem;
        }
    }
}

TEST(ListTemplates, TheCheckFindsEachKindOfMismatch) {
    ListSpec spec;
    spec.layout = "chargeSlist";
    spec.infoColumns = "id type money moneySum state remarks createdTime pay";  // no "dele"
    spec.copyColumns = "2 3 9";
    spec.eventColumns = "101-pay 105-dele 102-update";
    const std::vector<std::string> problems = templateProblems(spec);
    EXPECT_EQ(problems, (std::vector<std::string>{"复制列 9: no element with that id",
                                                  "事件列 105-dele: no element with that id",
                                                  "bind=\"dele\": not a column of 信息列"}));
}

}  // namespace
}  // namespace kd::testing
