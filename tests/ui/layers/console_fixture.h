#pragma once
// A main window loaded from the real views/, as the console has it after start-up, for the GUI
// tests of the shared layers and the app. Also included by tests/app.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "kit/kit.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace kd::testing {

// The source tree: from the environment, or else from where this header lives
// (tests/ui/layers/ below the root).
inline std::string sourceDir() {
    if (const char* dir = std::getenv("KD_TEST_SOURCE_DIR"); dir != nullptr && *dir != 0) {
        return dir;
    }
    return std::filesystem::path(__FILE__)
        .parent_path()
        .parent_path()
        .parent_path()
        .parent_path()
        .string();
}

// Runs the UI thread's events until `done` or the limit; true when done.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    kit::waitUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
    return done();
}

// The message of the toast on screen ("" when none).
inline std::string toastText() {
    const kit::Handle root = kit::byName("@layerTips:main");
    for (const int id : {1, 2}) {
        const kit::Handle panel = kit::childById(root, id);
        if (panel != 0 && kit::isShown(panel)) {
            return kit::text(kit::childById(panel, 2));
        }
    }
    return {};
}

inline bool toastHasIcon() {
    const kit::Handle panel = kit::childById(kit::byName("@layerTips:main"), 1);
    return panel != 0 && kit::isShown(panel);
}

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings& settings = appSettings();
        settings.programDir = sourceDir();
        settings.viewsDir = sourceDir() + "/views/";
        kit::Handle window = 0;
        ASSERT_TRUE(loadView(kNoParent, window, "main.xml"));
        setMainWindow(window);
        kit::showWindow(window);
        kit::processEvents();
    }
    void TearDown() override {
        closeLoading();
        setNextConfirmAnswers({});
        setConfirmWaitHook(nullptr);
        kit::destroy(mainWindow());
        setMainWindow(0);
        appSettings() = AppSettings{};
        kit::processEvents();
    }
    static kit::Handle body() { return kit::byName("@main:body"); }
};

}  // namespace kd::testing
