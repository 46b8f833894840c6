#pragma once
// The console as a page test sees it: the real main window and layouts from views/, a
// throw-away config.ini, the in-memory secret store, and the stand-in service on 127.0.0.1
// answering every request. Logged in (the default) the back-office body is loaded and the
// session is "demo" / "tok-1"; a test class that overrides loggedIn() starts before login.
// ListDriver drives a list page or window as a user does. See docs/page-families.md.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/json.h"

#include "app/back_frame.h"
#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/account/login_page.h"
#include "pages/account/register_page.h"
#include "pages/account/retrieve_page.h"
#include "pages/family/list_view.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/reference_cache.h"
#include "tests/standin/standin_service.h"
#include "tests/support/test_support.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/list_kit.h"
#include "ui/more_menu.h"

namespace kd::testing {

using standin::jsonReply;

// A test-parameter name made of a route or layout name ('/' and the like become '_').
inline std::string paramName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// The message of the toast on screen ("" when none).
inline std::string currentToast() {
    return shownToast().text;
}

inline kit::Handle el(const std::string& path) {
    return kit::byName(path);
}
inline void type(const std::string& path, const std::string& text) {
    setEditText(el(path), text);
}
inline std::string textOf(const std::string& path) {
    return kit::text(el(path));
}
inline void click(const std::string& path) {
    kit::click(el(path));
}

// Every shown element inside `box`, the box itself included (a part of a page must never reach
// past its window).
void forEachShownPart(kit::Handle box, const std::function<void(kit::Handle)>& fn);

std::string fileText(const std::string& path);

// The two questions before a delete.
inline constexpr const char* kDeleteAsk = "确定删除?删除后将不可恢复!!";
inline constexpr const char* kDeleteAskAgain = "删除后不可恢复,请再次确认!!!";
// Both answered yes.
std::vector<ConfirmAnswer> deleteConfirmed();
// Each way of declining them: the first, or the second after the first.
std::vector<std::vector<ConfirmAnswer>> deleteDeclined();

// The fixture's code is compiled once (console_fixture.cpp), not in every test file.
class ConsoleTest : public ::testing::Test {
public:
    static constexpr const char* kSecret = "console-test-secret";

    void SetUp() override;
    void TearDown() override;

    // The session and the back office are set up before the test's pages are added.
    virtual bool loggedIn() const { return true; }
    // The pages of the test: each test class registers the ones it needs.
    virtual void addTestPages() {}

    standin::StandinService& service() { return *m_service; }

    std::vector<standin::RecordedRequest> requestsOf(const std::string& api) const;
    std::size_t countOf(const std::string& api) const { return requestsOf(api).size(); }

    // Waits for the nth request of an API and gives it; a request that never comes fails the
    // test (and gives an empty record).
    standin::RecordedRequest waitForRecord(const std::string& api, std::size_t nth = 1);
    // The same, giving the request's decoded "data".
    nlohmann::ordered_json waitForRequest(const std::string& api, std::size_t nth = 1);
    // The request that `action` makes the console send next.
    nlohmann::ordered_json nextRequest(const std::string& api, const std::function<void()>& action);

    // The request `action` sends to `api`, its reply handled; a request that never comes
    // fails the test.
    nlohmann::ordered_json sentBy(const std::string& api, const std::function<void()>& action);
    // Nothing reaches `api` while `action` runs and its replies settle.
    void expectNothingSent(const std::string& api, const std::function<void()>& action);

    // Replies of the API wait until release (the end of the test releases them too).
    void hold(const std::string& api);
    // Waits until a reply of the API is held (its request has come), at most `limit`.
    bool waitHeld(const std::string& api, std::chrono::milliseconds limit = kWaitCeiling);
    void release(const std::string& api) { m_service->release(api); }

    // Waits until no loading layer is shown (the reply under it has been handled).
    bool waitIdle();

    // Points the views folder at a copy of the real one in which `files` (name -> text) are
    // replaced or added; the copy goes with the test's folder.
    void useViews(const std::vector<std::pair<std::string, std::string>>& files);
    // The text of a real layout.
    static std::string viewText(const std::string& name);

    std::filesystem::path m_dir;
    kit::Handle m_back = 0;
    // Set before SetUp: the stand-in receives into buffers of about this size (0: the system's).
    std::size_t m_serviceReceiveBuffer = 0;

private:
    std::unique_ptr<standin::StandinService> m_service;
    std::vector<std::string> m_held;
};

// A list page or window driven as a user does, against the fixture's stand-in. Every step that
// sends waits for its request and then for its reply, and gives the request's "data".
class ListDriver {
public:
    ListDriver(ConsoleTest& test, ListView& view) : m_test(test), m_view(view) {}

    // A page: shown through navigation when its route is in the table, else directly.
    nlohmann::ordered_json show(std::string_view route = {});
    // A window: opened with its context.
    nlohmann::ordered_json open(std::string_view contextJson);

    kit::Handle list() const { return m_view.list(); }
    int rowCount() const;
    std::string cell(int row, std::string_view column) const;

    // The pager's elements: previous, next, the page box and its go button, the size combo.
    nlohmann::ordered_json nextPage();
    nlohmann::ordered_json prevPage();
    nlohmann::ordered_json goToPage(int page);
    // The page size at `index` of the size combo (0: 10 rows, 1: 20, ...).
    nlohmann::ordered_json pageSize(int index);

    // The row's button showing `caption` (its text, or its tooltip when it has none); 0 when
    // the row shows none.
    kit::Handle rowButton(int row, std::string_view caption) const;
    // Clicks the row's button, answering the questions it asks with `answers`.
    void clickRow(int row, std::string_view caption, std::vector<ConfirmAnswer> answers = {});
    void tick(int row);
    // Clicks the toolbar element of that name, answering its questions with `answers`.
    void clickToolbar(std::string_view name, std::vector<ConfirmAnswer> answers = {});
    // Opens the row's more menu (its button `menuCaption`) and chooses the item.
    void chooseMenuItem(int row, std::string_view menuCaption, std::string_view item,
                        std::vector<ConfirmAnswer> answers = {});
    // The captions the open more menu shows, in order (none when no menu is open).
    static std::vector<std::string> menuItems();

    // The list request that `action` sends, once its reply has been handled.
    nlohmann::ordered_json sent(const std::function<void()>& action);

private:
    int columnOf(std::string_view column) const;
    std::vector<int> eventIds() const;

    ConsoleTest& m_test;
    ListView& m_view;
};

// The console before login with its four pages of "main" (login, registration, retrieval and
// the back office); the home page only counts its showings.
class BeforeLoginTest : public ConsoleTest {
protected:
    bool loggedIn() const override { return false; }
    void addTestPages() override;
    // A value of config.ini's section "root" ("<missing>" when absent).
    std::string rootValue(const std::string& key) const;

    int m_homeShown = 0;
};

}  // namespace kd::testing
