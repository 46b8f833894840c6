#pragma once
// The whole console against the stand-in for the request conformance checks: every list page
// registered, and every request the stand-in received during a test held against the API table
// when the test ends (list loads and combo lists on the way included).

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/family/list_view.h"
#include "pages/page_registry.h"
#include "pages/software/algorithm_binding_page.h"
#include "platform/shell.h"
#include "tests/pages/conformance/api_table.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"

namespace kd::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The request against the table; each departure fails the test.
void expectConforms(const std::string& api, const nlohmann::ordered_json& request);

// Every API request the stand-in has received against the table (the captcha pictures and the
// upload's chunks are no API requests).
void expectAllConform(const standin::StandinService& service);

// Until no loading layer is shown and no request is on its way.
void settleAll();

// The stand-in's sample reply of that API (its fixture file).
nlohmann::json sampleReply(const std::string& api);

class ConformanceFixture : public ConsoleTest {
protected:
    // Payment addresses and files a page hands to the desktop open nothing here, and
    // downloaded code goes to the test's own folder.
    void SetUp() override;
    void addTestPages() override;
    void TearDown() override;

    // The registered list of that route (a page) or layout (a window); null when none.
    static const RegisteredList* registeredList(const std::string& name);

    // A form or row action driven as a user does. The list of that route or layout shown (or
    // opened with its registered context), its first load handled.
    void showList(const std::string& name);
    // Opens a form or runs an action on the shown list, answering its questions with
    // `answers`: "row:<caption>" (the first row showing that button), "toolbar:<element>",
    // "ticked:<element>" (the first row ticked, then the toolbar element) or
    // "menu:<button>/<item>" (the first row's more menu).
    void runOpener(const std::string& opener, std::vector<ConfirmAnswer> answers = {});
    // Enters values into the open form, in order: "name" = a text typed into "@<form>:name",
    // "#name" = the combo's item at that index picked, "*name" = the radio group's child of that
    // id checked, "+name" = the element clicked (a check box), "=name" = "<file name>|<text>": a
    // file of that text picked with the element's open-file dialog ("=" alone: the next dialog
    // of the save button).
    void enter(const std::string& form, const Entries& entries);
    // The request that the form's button sends to `api`, its questions answered with
    // `answers` and its reply handled.
    nlohmann::ordered_json saveForm(const std::string& form, const std::string& button,
                                    const std::string& api,
                                    std::vector<ConfirmAnswer> answers = {});

    std::unique_ptr<ListDriver> m_driver;

private:
    // The first row that shows a button of that caption (the first row when none does).
    int firstRowShowing(const std::string& caption) const;
};

}  // namespace kd::testing
