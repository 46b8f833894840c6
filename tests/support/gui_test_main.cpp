// Test main for GUI tests: the kit runs on Qt's offscreen platform with the real layouts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/kit.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    kd::kit::init(argc, argv);
    const int rc = RUN_ALL_TESTS();
    kd::kit::shutdown();
    return rc;
}
