#pragma once
// The console as a page test sees it: the real main window and layouts from views/, a
// throw-away config.ini, the in-memory secret store, and the stand-in service on 127.0.0.1
// answering every request. Logged in (the default) the back-office body is loaded and the
// session is "demo" / "tok-1"; a test class that overrides loggedIn() starts before login.
// ListDriver drives a list page or window as a user does. See docs/page-families.md.

#include <gtest/gtest.h>

#include <unistd.h>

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

#include <nlohmann/json.hpp>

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
inline void forEachShownPart(kit::Handle box, const std::function<void(kit::Handle)>& fn) {
    if (box == 0 || !kit::isShown(box)) {
        return;
    }
    fn(box);
    for (int i = 0; i < kit::childCount(box); ++i) {
        forEachShownPart(kit::childAt(box, i), fn);
    }
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The two questions before a delete.
inline constexpr const char* kDeleteAsk = "确定删除?删除后将不可恢复!!";
inline constexpr const char* kDeleteAskAgain = "删除后不可恢复,请再次确认!!!";
// Both answered yes.
inline std::vector<ConfirmAnswer> deleteConfirmed() {
    return {yes(kDeleteAsk), yes(kDeleteAskAgain)};
}
// Each way of declining them: the first, or the second after the first.
inline std::vector<std::vector<ConfirmAnswer>> deleteDeclined() {
    return {{no(kDeleteAsk)}, {yes(kDeleteAsk), no(kDeleteAskAgain)}};
}

class ConsoleTest : public ::testing::Test {
public:
    static constexpr const char* kSecret = "console-test-secret";

    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = std::filesystem::temp_directory_path() /
                ("kd-console-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);

        AppSettings& settings = appSettings();
        settings.configPath = (m_dir / "config.ini").string();
        platform::setSecretStore(platform::makeMemorySecretStore());

        m_service = std::make_unique<standin::StandinService>(
            kSecret, sourceDir() + "/tests/standin/fixtures");
        ASSERT_NE(m_service->start(), 0);
        settings.apiBaseUrl = m_service->baseUrl();
        signingSecret() = kSecret;
        beginStrictConfirms();
        setUiHandBack(
            [](const std::function<std::intptr_t()>& fn) { return kit::callOnUiThread(fn); });
        cacheClear();

        ASSERT_NE(openMainWindow(), 0);
        clearPageTable();
        if (loggedIn()) {
            session().userName = "demo";
            session().token = "tok-1";
            ASSERT_TRUE(loadView(kit::byName("@main:body"), m_back, "back.xml"));
            addPage(
                "main", "", "login", [] {}, [] {});
            addPage(
                "main", "", "back", [] {},
                [this] {
                    leaveNestedPages("back");
                    if (kit::isLive(m_back)) {
                        kit::destroy(m_back);
                    }
                });
        }
        addTestPages();
        kit::processEvents();
    }

    void TearDown() override {
        // Held replies go now; every reply still on its way is served here, not in the next test.
        for (const std::string& api : m_held) {
            m_service->release(api);
        }
        waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); },
                std::chrono::seconds(10));
        settle(std::chrono::milliseconds(20));
        for (const PageEntry& entry : pageTable()) {
            if (entry.leaveRoutine) {
                entry.leaveRoutine();
            }
        }
        closeMoreMenu();
        closeLoading();
        endStrictConfirms();
        clearPageTable();
        kit::destroy(mainWindow());
        setMainWindow(0);
        kit::processEvents();
        m_service->stop();
        m_service.reset();
        cacheClear();
        session() = Session{};
        appSettings() = AppSettings{};
        platform::setSecretStore(platform::makeMemorySecretStore());
        std::filesystem::remove_all(m_dir);
    }

    // The session and the back office are set up before the test's pages are added.
    virtual bool loggedIn() const { return true; }
    // The pages of the test: each test class registers the ones it needs.
    virtual void addTestPages() {}

    standin::StandinService& service() { return *m_service; }

    std::vector<standin::RecordedRequest> requestsOf(const std::string& api) const {
        std::vector<standin::RecordedRequest> out;
        for (auto& r : m_service->requests()) {
            if (r.apiName == api) {
                out.push_back(r);
            }
        }
        return out;
    }
    std::size_t countOf(const std::string& api) const { return requestsOf(api).size(); }

    // Waits for the nth request of an API and gives it; a request that never comes fails the
    // test (and gives an empty record).
    standin::RecordedRequest waitForRecord(const std::string& api, std::size_t nth = 1) {
        if (!waitFor([&] { return requestsOf(api).size() >= nth; })) {
            ADD_FAILURE() << "no request " << nth << " of " << api;
            return {};
        }
        return requestsOf(api)[nth - 1];
    }
    // The same, giving the request's decoded "data".
    nlohmann::ordered_json waitForRequest(const std::string& api, std::size_t nth = 1) {
        return waitForRecord(api, nth).data;
    }
    // The request that `action` makes the console send next.
    nlohmann::ordered_json nextRequest(const std::string& api,
                                       const std::function<void()>& action) {
        const std::size_t before = countOf(api);
        action();
        return waitForRequest(api, before + 1);
    }

    // Replies of the API wait until release (the end of the test releases them too).
    void hold(const std::string& api) {
        m_held.push_back(api);
        m_service->hold(api);
    }
    // Waits until a reply of the API is held (its request has come).
    bool waitHeld(const std::string& api) {
        return waitFor([&] { return m_service->heldReplies(api) > 0; });
    }
    void release(const std::string& api) { m_service->release(api); }

    // Waits until no loading layer is shown (the reply under it has been handled).
    bool waitIdle() {
        return waitFor([] { return !isLoading(); });
    }

    // Points the views folder at a copy of the real one in which `files` (name -> text) are
    // replaced or added; the copy goes with the test's folder.
    void useViews(const std::vector<std::pair<std::string, std::string>>& files) {
        namespace fs = std::filesystem;
        const fs::path views = m_dir / "views";
        fs::create_directories(views);
        for (const auto& entry : fs::directory_iterator(sourceDir() + "/views")) {
            fs::create_symlink(entry.path(), views / entry.path().filename());
        }
        for (const auto& [name, text] : files) {
            fs::remove(views / name);
            std::ofstream(views / name) << text;
        }
        appSettings().viewsDir = views.string() + "/";
    }
    // The text of a real layout.
    static std::string viewText(const std::string& name) {
        return fileText(sourceDir() + "/views/" + name);
    }

    std::filesystem::path m_dir;
    kit::Handle m_back = 0;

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
    nlohmann::ordered_json show(std::string_view route = {}) {
        return sent([&] {
            if (route.empty()) {
                m_view.show();
            } else {
                navigateTo("back", route, true);
            }
        });
    }
    // A window: opened with its context.
    nlohmann::ordered_json open(std::string_view contextJson) {
        return sent([&] { m_view.open(contextJson); });
    }

    kit::Handle list() const { return m_view.list(); }
    int rowCount() const { return kit::listRowCount(list()); }
    std::string cell(int row, std::string_view column) const {
        return kit::listCell(list(), row, columnOf(column));
    }

    // The pager's elements: previous, next, the page box and its go button, the size combo.
    nlohmann::ordered_json nextPage() {
        return sent([&] { kit::click(m_view.pager().nextButton()); });
    }
    nlohmann::ordered_json prevPage() {
        return sent([&] { kit::click(m_view.pager().prevButton()); });
    }
    nlohmann::ordered_json goToPage(int page) {
        return sent([&] {
            setEditText(m_view.pager().pageEdit(), std::to_string(page));
            kit::click(m_view.pager().goButton());
        });
    }
    // The page size at `index` of the size combo (0: 10 rows, 1: 20, ...).
    nlohmann::ordered_json pageSize(int index) {
        return sent(
            [&] { kit::sendInput(m_view.pager().sizeCombo(), kit::Event::ComboSelected, index); });
    }

    // The row's button showing `caption` (its text, or its tooltip when it has none); 0 when
    // the row shows none.
    kit::Handle rowButton(int row, std::string_view caption) const {
        kit::listScrollToRow(list(), row);
        for (const int id : eventIds()) {
            const kit::Handle button = kit::listTemplateObject(list(), row, id);
            if (button == 0 || !kit::isShown(button)) {
                continue;
            }
            const std::string text = kit::text(button);
            if ((text.empty() ? kit::toolTip(button) : text) == caption) {
                return button;
            }
        }
        return 0;
    }
    // Clicks the row's button, answering the questions it asks with `answers`.
    void clickRow(int row, std::string_view caption, std::vector<ConfirmAnswer> answers = {}) {
        const kit::Handle button = rowButton(row, caption);
        if (button == 0) {
            ADD_FAILURE() << "row " << row << " shows no button " << caption;
            return;
        }
        setNextConfirmAnswers(std::move(answers));
        kit::click(button);
    }
    void tick(int row) {
        kit::listScrollToRow(list(), row);
        kit::click(kit::listTemplateObject(list(), row, 1));
    }
    // Clicks the toolbar element of that name, answering its questions with `answers`.
    void clickToolbar(std::string_view name, std::vector<ConfirmAnswer> answers = {}) {
        setNextConfirmAnswers(std::move(answers));
        kit::click(m_view.view().element(name));
    }
    // Opens the row's more menu (its button `menuCaption`) and chooses the item.
    void chooseMenuItem(int row, std::string_view menuCaption, std::string_view item,
                        std::vector<ConfirmAnswer> answers = {}) {
        clickRow(row, menuCaption);
        const kit::Handle layer = moreMenuLayer();
        if (layer == 0) {
            ADD_FAILURE() << "no more menu opened by " << menuCaption;
            return;
        }
        const kit::Handle panel = kit::byName("@layerMore:div");
        for (int i = 0; i < kit::childCount(panel); ++i) {
            const kit::Handle button = kit::childAt(panel, i);
            if (kit::isShown(button) && kit::text(button) == item) {
                setNextConfirmAnswers(std::move(answers));
                kit::click(button);
                return;
            }
        }
        ADD_FAILURE() << "the more menu has no item " << item;
    }
    // The captions the open more menu shows, in order (none when no menu is open).
    static std::vector<std::string> menuItems() {
        std::vector<std::string> items;
        const kit::Handle panel = moreMenuLayer() != 0 ? kit::byName("@layerMore:div") : 0;
        for (int i = 0; panel != 0 && i < kit::childCount(panel); ++i) {
            const kit::Handle button = kit::childAt(panel, i);
            if (kit::isShown(button)) {
                items.push_back(kit::text(button));
            }
        }
        return items;
    }

    // The list request that `action` sends, once its reply has been handled.
    nlohmann::ordered_json sent(const std::function<void()>& action) {
        const nlohmann::ordered_json request = m_test.nextRequest(m_view.spec().api, action);
        EXPECT_TRUE(m_test.waitIdle());
        return request;
    }

private:
    int columnOf(std::string_view column) const {
        const std::vector<std::string> names = listColumnNames(list());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == column) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "the list has no column " << column;
        return -1;
    }
    std::vector<int> eventIds() const {
        std::vector<int> ids;
        const std::string spec = m_view.spec().eventColumns;
        std::size_t at = 0;
        while (at < spec.size()) {
            const std::size_t end = spec.find(' ', at);
            ids.push_back(std::atoi(spec.substr(at, end - at).c_str()));
            at = end == std::string::npos ? spec.size() : end + 1;
        }
        return ids;
    }

    ConsoleTest& m_test;
    ListView& m_view;
};

// The console before login with its four pages of "main" (login, registration, retrieval and
// the back office); the home page only counts its showings.
class BeforeLoginTest : public ConsoleTest {
protected:
    bool loggedIn() const override { return false; }
    void addTestPages() override {
        addPage("main", "", "login", loginPage());
        addPage("main", "", "register", registerPage());
        addPage("main", "", "retrieve", retrievePage());
        addPage("main", "", "back", backFrame());
        addPage(
            "back", "主页", "home/dev", [this] { ++m_homeShown; }, nullptr);
    }
    // A value of config.ini's section "root" ("<missing>" when absent).
    std::string rootValue(const std::string& key) const {
        return platform::iniFind(appSettings().configPath, "root", key).value_or("<missing>");
    }

    int m_homeShown = 0;
};

}  // namespace kd::testing
