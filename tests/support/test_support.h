#pragma once
// Helpers every GUI test program shares: where the source tree is, and waiting on the UI thread.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "kit/kit.h"

namespace kd::testing {

// The source tree: KD_TEST_SOURCE_DIR (set by ctest), else found from this file's own path
// (<source>/tests/support/), so a test program also runs by hand.
inline std::string sourceDir() {
    if (const char* dir = std::getenv("KD_TEST_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// Runs the UI thread's events until `done` or the limit; true when done.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    kit::waitUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
    return done();
}

// Lets queued events and hand-backs run for a while.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    const auto until = std::chrono::steady_clock::now() + time;
    kit::waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

}  // namespace kd::testing
