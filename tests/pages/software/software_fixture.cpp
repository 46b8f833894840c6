/*
 * Builds the sample software rows and list replies used by the software page tests, and gives
 * their fixture its page, its teardown and an idle check. softwareRows makes rows numbered from 1,
 * and listReply wraps any rows in the list envelope the pages read. SoftwareTest registers the
 * software list page through addPage and leaves that page before the console fixture's own
 * teardown runs.
 */
#include "tests/pages/software/software_fixture.h"

namespace kd::testing {

json softwareRows(int count) {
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

// A negative count, the default, reports rows.size(); listReply(softwareRows(3)) gives count 3,
// while listReply(rows, 30) claims 30 rows behind a page of 3. The limit 10 and curr 1 are fixed.
json listReply(const json& rows, int count) {
    return {{"status", 200},
            {"msg", "ok"},
            {"count", count < 0 ? static_cast<int>(rows.size()) : count},
            {"limit", 10},
            {"curr", 1},
            {"data", rows}};
}

void SoftwareTest::addTestPages() {
    addPage("back", "软件列表", "soft/appList", appListPage());
}

void SoftwareTest::TearDown() {
    appListPage().leave();
    ConsoleTest::TearDown();
}

bool SoftwareTest::settled() {
    // waitFor polls a zero-length worker wait until every worker has handed back. The &&
    // short-circuits, so when that wait times out, waitIdle is never checked and the result is
    // false.
    return waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }) &&
           waitIdle();
}

}  // namespace kd::testing
