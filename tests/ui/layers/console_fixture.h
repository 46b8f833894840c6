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
    return shownToast().text;
}

inline bool toastHasIcon() {
    return shownToast().withIcon;
}

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        beginStrictConfirms();
        ASSERT_NE(openMainWindow(), 0);
        kit::processEvents();
    }
    void TearDown() override {
        closeLoading();
        endStrictConfirms();
        kit::destroy(mainWindow());
        setMainWindow(0);
        appSettings() = AppSettings{};
        kit::processEvents();
    }
    static kit::Handle body() { return kit::byName("@main:body"); }
};

}  // namespace kd::testing
