#pragma once
// The whole console against the stand-in for the request conformance checks: every list page
// registered, and every request the stand-in received during a test held against the API table
// when the test ends (list loads and combo lists on the way included).

#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "pages/family/list_view.h"
#include "pages/page_registry.h"
#include "pages/software/algorithm_binding_page.h"
#include "platform/shell.h"
#include "tests/pages/conformance/api_table.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"

namespace kd::testing {

// A test-parameter name made of a route or layout name ('/' and the like become '_').
inline std::string paramName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// The request against the table; each departure fails the test.
void expectConforms(const std::string& api, const nlohmann::ordered_json& request);

// Every API request the stand-in has received against the table (the captcha pictures and the
// upload's chunks are no API requests).
void expectAllConform(const standin::StandinService& service);

// Until no loading layer is shown and no request is on its way.
void settleAll();

class ConformanceFixture : public ConsoleTest {
protected:
    // Payment addresses and files a page hands to the desktop open nothing here, and
    // downloaded code goes to the test's own folder.
    void SetUp() override;
    void addTestPages() override;
    void TearDown() override;

    // The registered list of that route (a page) or layout (a window); null when none.
    static const RegisteredList* registeredList(const std::string& name);
};

}  // namespace kd::testing
