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
#include "tests/support/test_support.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace kd::testing {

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
