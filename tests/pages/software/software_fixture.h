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
inline json softwareRows(int count) {
    json rows = json::array();
    for (int i = 1; i <= count; ++i) {
        rows.push_back({{"id", std::to_string(i)},
                        {"name", "软件" + std::to_string(i)},
                        {"key", "k" + std::to_string(i)},
                        {"state", "正常"},
                        {"version", "1.0"},
                        {"createdTime", "2026-12-01 10:00:00"},
                        {"edit", "编辑"},
                        {"dele", "删除"}});
    }
    return rows;
}

inline json listReply(const json& rows, int count = -1) {
    return {{"status", 200},
            {"msg", "ok"},
            {"count", count < 0 ? static_cast<int>(rows.size()) : count},
            {"limit", 10},
            {"curr", 1},
            {"data", rows}};
}

class SoftwareTest : public ConsoleTest {
protected:
    void addTestPages() override { addPage("back", "软件列表", "soft/appList", appListPage()); }
    void TearDown() override {
        appListPage().leave();
        ConsoleTest::TearDown();
    }
    // Every worker has handed back and no loading layer is shown.
    bool settled() {
        return waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }) &&
               waitIdle();
    }

    ListDriver apps{*this, appListPage()};
};

}  // namespace kd::testing
