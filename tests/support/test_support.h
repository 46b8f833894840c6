#pragma once
// Helpers every GUI test program shares: where the source tree is, and waiting on the UI thread.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "kit/kit.h"
#include "service/app_settings.h"
#include "tests/support/source_dir.h"
#include "tests/support/strict_lookup.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace kd::testing {

// The source tree: KD_TEST_SOURCE_DIR (set by ctest), else the one the program was built from,
// so a test program also runs by hand from any folder.
inline std::string sourceDir() {
    if (const char* dir = std::getenv("KD_TEST_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return builtSourceDir();
}

// A wait's ceiling only tells a hang from a slow machine: a loaded machine or a sanitized build
// may take many times as long as an idle one, so it is generous.
inline constexpr std::chrono::milliseconds kWaitCeiling = std::chrono::seconds(30);

// Runs the UI thread's events until `done` or the limit; true when done. The limit is the wait's
// own: the shorter one for nested waits (a confirmation nobody answers) does not cut it, and a
// nested wait inside it gives up at this limit at the latest.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = kWaitCeiling) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const kit::WaitLimit outer = kit::setNestedWaitLimit({});
    kit::WaitLimit own = outer;
    if (own.limit.count() > 0 && own.limit < limit) {
        own.limit = limit;
    }
    kit::setNestedWaitLimit(own);
    kit::waitUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
    kit::setNestedWaitLimit(outer);
    return done();
}

// Lets queued events and hand-backs run for a while.
inline void settle(std::chrono::milliseconds time = std::chrono::milliseconds(150)) {
    const auto until = std::chrono::steady_clock::now() + time;
    kit::waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

// Points the settings at the real views/ and opens "main.xml" as the main window, as start-up
// does; 0 when it cannot be loaded.
inline kit::Handle openMainWindow() {
    AppSettings& settings = appSettings();
    settings.programDir = sourceDir();
    settings.viewsDir = sourceDir() + "/views/";
    kit::Handle window = 0;
    if (!loadView(kNoParent, window, "main.xml")) {
        return 0;
    }
    setMainWindow(window);
    kit::showWindow(window);
    return window;
}

struct Toast {
    std::string text;  // "" when none is shown
    bool withIcon = false;
};

// The toast on screen: the shown panel of "layerTips.xml" (1 with icon, 2 plain).
inline Toast shownToast() {
    const kit::Handle root = kit::findByName("@layerTips:main");
    if (root == 0) {
        return {};
    }
    for (const int id : {1, 2}) {
        const kit::Handle panel = kit::childById(root, id);
        if (panel != 0 && kit::isShown(panel)) {
            return {kit::text(kit::childById(panel, 2)), id == 1};
        }
    }
    return {};
}

// The answers a test queues for the questions its action asks, in order (setNextConfirmAnswers):
// each names the question the layer must show.
inline ConfirmAnswer yes(std::string question) {
    return {std::move(question), true, false};
}
inline ConfirmAnswer no(std::string question) {
    return {std::move(question), false, false};
}
// A message shown with only its OK button, closed with OK.
inline ConfirmAnswer notice(std::string message) {
    return {std::move(message), true, true};
}
// A question the test answers on the layer itself (its wait hook, or later from an event).
inline ConfirmAnswer byHand(std::string question, bool messageOnly = false) {
    return {std::move(question), std::nullopt, messageOnly};
}

// Every confirmation of the running test is checked: asked without an answer queued, another
// question than the one queued, or an answer left unused fails the test.
inline void beginStrictConfirms() {
    setNextConfirmAnswers({});
    setConfirmFaultReporter(
        [](const std::string& fault) { ADD_FAILURE() << "confirmation: " << fault; });
}
// At the end of the test: answers still queued were never asked for.
inline void endStrictConfirms() {
    setNextConfirmAnswers({});
    setConfirmFaultReporter(nullptr);
    setConfirmWaitHook(nullptr);
}

// Takes the toast on screen away, so that the next case sees only its own.
inline void dismissToast() {
    if (const kit::Handle root = kit::findByName("@layerTips:main"); root != 0) {
        kit::destroy(root);
    }
}

}  // namespace kd::testing
