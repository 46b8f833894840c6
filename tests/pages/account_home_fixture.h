#pragma once
// The console as the account pages see it after login: the real main window and back-office
// body from views/, a session, and the stand-in service on 127.0.0.1 answering the requests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/page_table.h"
#include "kit/kit.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "tests/standin/standin_service.h"
#include "tests/support/test_support.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace kd::testing {

// The message of the toast on screen ("" when none).
inline std::string currentToast() {
    return shownToast().text;
}

using standin::jsonReply;

class AccountPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings& settings = appSettings();
        settings.configPath = sourceDir() + "/tests/pages/no-config.ini";

        m_service = std::make_unique<standin::StandinService>(
            "account-test-secret", sourceDir() + "/tests/standin/fixtures");
        ASSERT_NE(m_service->start(), 0);
        settings.apiBaseUrl = m_service->baseUrl();
        signingSecret() = "account-test-secret";
        setUiHandBack(
            [](const std::function<std::intptr_t()>& fn) { return kit::callOnUiThread(fn); });
        session().userName = "demo";
        session().token = "tok-1";

        ASSERT_NE(openMainWindow(), 0);
        ASSERT_TRUE(loadView(kit::byName("@main:body"), m_back, "back.xml"));

        clearPageTable();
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
        addTestPages();
        kit::processEvents();
    }

    void TearDown() override {
        // Every reply still on its way is served here, not in the next test.
        waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); },
                std::chrono::seconds(10));
        settle(std::chrono::milliseconds(20));
        for (const PageEntry& entry : pageTable()) {
            if (entry.leaveRoutine) {
                entry.leaveRoutine();
            }
        }
        closeLoading();
        setNextConfirmAnswers({});
        clearPageTable();
        kit::destroy(mainWindow());
        setMainWindow(0);
        kit::processEvents();
        m_service->stop();
        m_service.reset();
        if (!m_views.empty()) {
            std::filesystem::remove_all(m_views);
        }
        session() = Session{};
        appSettings() = AppSettings{};
    }

    // The back pages of the test: each test program file registers the ones it needs.
    virtual void addTestPages() {}

    standin::StandinService& service() { return *m_service; }

    // Waits for the request of an API and gives its decoded "data" (the request JSON).
    nlohmann::ordered_json waitForRequest(const std::string& api, std::size_t nth = 1) {
        waitFor([&] { return requestsOf(api).size() >= nth; });
        const auto all = requestsOf(api);
        return all.size() >= nth ? all[nth - 1].data : nlohmann::ordered_json();
    }

    std::vector<standin::RecordedRequest> requestsOf(const std::string& api) const {
        std::vector<standin::RecordedRequest> out;
        for (auto& r : m_service->requests()) {
            if (r.apiName == api) {
                out.push_back(r);
            }
        }
        return out;
    }

    // Points the views folder at a copy of the real one in which `files` (name -> text) are
    // replaced or added; the copy goes at the end of the test.
    void useViews(const std::vector<std::pair<std::string, std::string>>& files) {
        namespace fs = std::filesystem;
        m_views = fs::path(::testing::TempDir()) /
                  ("account-views-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_views);
        fs::create_directories(m_views);
        for (const auto& entry : fs::directory_iterator(sourceDir() + "/views")) {
            fs::create_symlink(entry.path(), m_views / entry.path().filename());
        }
        for (const auto& [name, text] : files) {
            fs::remove(m_views / name);
            std::ofstream(m_views / name) << text;
        }
        appSettings().viewsDir = m_views.string() + "/";
    }
    // The text of a real layout.
    static std::string viewText(const std::string& name) {
        std::ifstream in(sourceDir() + "/views/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Waits until no loading layer is shown (the reply under it has been handled).
    bool waitIdle() {
        return waitFor([] { return !isLoading(); });
    }

    kit::Handle m_back = 0;

private:
    std::unique_ptr<standin::StandinService> m_service;
    std::filesystem::path m_views;
};

}  // namespace kd::testing
