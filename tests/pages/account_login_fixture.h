/*
 * Builds the console state that the login, registration and retrieval tests run against, and takes
 * it all down again after each test. SetUp gives each test its own temporary directory for
 * config.ini, a fresh in-memory secret store, a local service started with the same signing secret
 * the console uses, the main window, and a page table with the four "main" pages plus a counted
 * home page under "back". TearDown leaves every page, waits for the service workers, then destroys
 * the window, stops the service and resets the session, settings and secret store. The free
 * helpers reach elements by name path, and requestsOf and waitForRequest read what the service has
 * recorded.
 */
#pragma once
// The console before login, as the login, registration and retrieval pages see it: the real
// main window and layouts from views/, the four pages of "main" in the page table, a throw-away
// config.ini, the in-memory secret store and the stand-in service on 127.0.0.1.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/back_frame.h"
#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/account/login_page.h"
#include "pages/account/register_page.h"
#include "pages/account/retrieve_page.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "tests/standin/standin_service.h"
#include "tests/support/test_support.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd::login_test {

using testing::openMainWindow;
using testing::settle;
using testing::sourceDir;
using testing::waitFor;

using testing::Toast;

inline Toast currentToast() {
    return testing::shownToast();
}

using standin::jsonReply;

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // read fails on a short last chunk but still sets gcount, so the loop appends that chunk
    // before stopping: a 5000-byte file gives 4096, then 904 with read false, then gcount 0 and
    // the end.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

// Each helper looks the element up by name on every call, so it finds a page that has been rebuilt
// since the last call.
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

class AccountLoginTest : public ::testing::Test {
protected:
    // Handed both to the service and to signingSecret(), so the signatures the console puts on
    // requests match what the service checks.
    static constexpr const char* kSecret = "login-test-secret";

    void SetUp() override {
        // Process id plus test name keeps parallel runs and separate tests from sharing a config
        // file; remove_all first clears whatever an interrupted run left under that name.
        m_dir = std::filesystem::temp_directory_path() /
                ("kd-login-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);

        AppSettings& settings = appSettings();
        settings.configPath = (m_dir / "config.ini").string();
        platform::setSecretStore(platform::makeMemorySecretStore());

        m_service = std::make_unique<standin::StandinService>(
            kSecret, sourceDir() + "/tests/standin/fixtures");
        // A zero from start() stops the test here, before any page can send to an address that
        // does not answer.
        ASSERT_NE(m_service->start(), 0);
        settings.apiBaseUrl = m_service->baseUrl();
        signingSecret() = kSecret;
        // Functions handed back to the UI are run through kit::callOnUiThread, so page callbacks
        // touch the window from the UI thread.
        setUiHandBack(
            [](const std::function<std::intptr_t()>& fn) { return kit::callOnUiThread(fn); });

        ASSERT_NE(openMainWindow(), 0);

        clearPageTable();
        addPage("main", "", "login", showLoginPage, leaveLoginPage);
        addPage("main", "", "register", showRegisterPage, leaveRegisterPage);
        addPage("main", "", "retrieve", showRetrievePage, leaveRetrievePage);
        addPage("main", "", "back", showBackFrame, leaveBackFrame);
        // The back office's home page only counts how often it is shown, and has no leave routine.
        addPage(
            "back", "主页", "home/dev", [this] { ++m_homeShown; }, nullptr);
        kit::processEvents();
    }

    void TearDown() override {
        // Every page's leave routine runs first, so the pages are left before the wait for the
        // service workers.
        for (const PageEntry& entry : pageTable()) {
            if (entry.leaveRoutine) {
                entry.leaveRoutine();
            }
        }
        // Replies and pictures still on their way are served here, not in the next test.
        waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); },
                std::chrono::seconds(10));
        settle(std::chrono::milliseconds(50));
        closeLoading();
        // Answers queued for confirm dialogs are emptied so that none is left over for the next
        // test.
        setNextConfirmAnswers({});
        clearPageTable();
        // The window is destroyed, its handle set to 0 and the queued events run, all before the
        // service stops.
        kit::destroy(mainWindow());
        setMainWindow(0);
        kit::processEvents();
        m_service->stop();
        m_service.reset();
        // Session, settings and secret store go back to defaults because all three are reached
        // through process-wide accessors that the next test uses again.
        session() = Session{};
        appSettings() = AppSettings{};
        platform::setSecretStore(platform::makeMemorySecretStore());
        std::filesystem::remove_all(m_dir);
    }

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

    // Waits for the nth request of an API and gives it (an empty record when none came).
    standin::RecordedRequest waitForRequest(const std::string& api, std::size_t nth = 1) {
        // The result of waitFor is not checked; a timeout shows up as the empty record below.
        waitFor([&] { return requestsOf(api).size() >= nth; });
        const auto all = requestsOf(api);
        return all.size() >= nth ? all[nth - 1] : standin::RecordedRequest{};
    }

    bool waitIdle() {
        return waitFor([] { return !isLoading(); });
    }

    std::string rootValue(const std::string& key) const {
        // "<missing>" tells an absent key from an empty value: after the remember box is unticked
        // devPwd is "", and before any login it is "<missing>".
        return platform::iniFind(appSettings().configPath, "root", key).value_or("<missing>");
    }

    std::filesystem::path m_dir;
    std::unique_ptr<standin::StandinService> m_service;
    // Counts calls to the home page's show routine; one successful login shows it once.
    int m_homeShown = 0;
};

}  // namespace kd::login_test
