#pragma once
// The software pages under test: the console logged in with the software list page, sample
// rows, and helpers to find an open window's elements and to wait for the idle console.

#include <string>

#include "pages/software/app_list_page.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// `count` software rows; the ids run from 1.
json softwareRows(int count);

json listReply(const json& rows, int count = -1);

class SoftwareTest : public ConsoleTest {
protected:
    void addTestPages() override;
    void TearDown() override;
    // Every worker has handed back and no loading layer is shown.
    bool settled();

    ListDriver apps{*this, appListPage()};
};

}  // namespace kd::testing
