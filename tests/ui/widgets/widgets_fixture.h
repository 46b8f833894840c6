#pragma once
// The console's main window from the real views/, with a fixture page loaded into its body,
// for the GUI tests of the shared widgets.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "service/app_settings.h"
#include "tests/support/test_support.h"
#include "ui/element_basics.h"

namespace kd::testing {

inline std::string fixtureViews() {
    return sourceDir() + "/tests/ui/widgets/views/";
}

class WidgetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(openMainWindow(), 0);
        kit::processEvents();
    }
    void TearDown() override {
        kit::destroy(mainWindow());
        setMainWindow(0);
        appSettings() = AppSettings{};
        kit::processEvents();
    }

    static kit::Handle body() { return kit::byName("@main:body"); }

    // Loads a fixture layout into the main window's body.
    static kit::Handle loadFixture(const std::string& file) {
        const kit::Handle root = kit::loadLayout(fixtureViews() + file, body());
        kit::adjustLayout(mainWindow());
        kit::processEvents();
        return root;
    }
};

}  // namespace kd::testing
