// Test main for GUI tests: the kit runs on Qt's offscreen platform with the real layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "tests/support/strict_lookup.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kd::kit::init(argc, argv);
    // A modal box would wait for a click that never comes: report it instead.
    kd::kit::setMessageBoxHook([](std::string_view title, std::string_view text) {
        std::fprintf(stderr, "message box: %s: %s\n", std::string(title).c_str(),
                     std::string(text).c_str());
    });
    // Mistakes are loud: a name that does not exist, or an element call on handle 0, fails the
    // test that made it (absence that is fine is asked with kit::findByName).
    kd::kit::setMissHook([](std::string_view what) {
        if (!kd::testing::missesAllowed()) {
            ADD_FAILURE() << "kit: " << what;
        }
    });
    const int rc = RUN_ALL_TESTS();
    kd::kit::shutdown();
    return rc;
}
