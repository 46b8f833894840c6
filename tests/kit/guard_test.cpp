// A routine the kit runs that throws never ends the program: it is cut short, logged and told to
// the fault hook, and the kit goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/guard.h"
#include "kit/kit.h"
#include "tests/support/test_support.h"

namespace kit = kd::kit;
using kd::testing::waitFor;

namespace {

constexpr const char* kPanel = R"(<layout name="ktGuard">
  <window name="win" width="300" height="200">
    <button name="b" text="B"/>
  </window>
</layout>)";

class KitGuard : public ::testing::Test {
protected:
    void SetUp() override {
        // Each fault message is stored in heard; the previous hook is kept so TearDown can put it
        // back, because this hook captures the fixture and must not outlive it.
        m_before = kit::setFaultHook([this](std::string_view what) { heard.emplace_back(what); });
        win = kit::loadLayoutFromText(kPanel, 0);
    }
    void TearDown() override {
        kit::destroy(win);
        kit::setFaultHook(m_before);
    }
    std::vector<std::string> heard;
    kit::Handle win = 0;

private:
    kit::FaultHook m_before;
};

TEST_F(KitGuard, AThrowingClickHandlerIsReportedAndTheOthersStillRun) {
    const kit::Handle b = kit::byName("@ktGuard:b");
    std::vector<std::string> ran;
    kit::onEvent(b, kit::Event::ElementMessage, [&ran](kit::EventArgs& a) {
        ran.push_back("message " + std::to_string(a.message));
        throw std::runtime_error("message boom");
    });
    kit::onEvent(b, kit::Event::ButtonClick, [&ran](kit::EventArgs&) {
        ran.push_back("first");
        throw std::ios_base::failure("read boom");
    });
    kit::onEvent(b, kit::Event::ButtonClick, [&ran](kit::EventArgs&) { ran.push_back("second"); });
    kit::click(b);
    // The element message handler runs before the click handlers, and "second" still runs after
    // "first" throws.
    EXPECT_EQ(ran, (std::vector<std::string>{"message 34", "first", "second"}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "message boom");
    // A substring check, because the text of std::ios_base::failure's what() is
    // implementation-defined and may carry more than the message given.
    EXPECT_NE(heard[1].find("read boom"), std::string::npos) << heard[1];
    // The element works on.
    kit::click(b);
    // The second click runs all three handlers again, so 3 + 3 = 6 entries.
    EXPECT_EQ(ran.size(), 6u);
}

TEST_F(KitGuard, ATimerWhoseTickThrowsStopsAndAHandBackThatThrowsIsReported) {
    int ticks = 0;
    const kit::TimerId timer = kit::startTimer(win, 1, [&ticks]() -> bool {
        ++ticks;
        // Even a thrown value that is not an exception class reaches the hook, which makes one
        // entry.
        throw 42;  // not even an exception class
    });
    ASSERT_TRUE(waitFor([&] { return !kit::timerRunning(timer); }));
    // The interval is 1, yet ticks stays at 1: the throw stopped the timer after its first tick.
    EXPECT_EQ(ticks, 1);
    ASSERT_EQ(heard.size(), 1u);

    std::atomic<bool> done{false};
    std::thread worker([&done] {
        kit::callOnUiThread([]() -> std::intptr_t { throw std::runtime_error("late boom"); });
        // done is set only after callOnUiThread has returned, so by the time the wait sees it, the
        // routine has thrown and been reported.
        done = true;
    });
    ASSERT_TRUE(waitFor([&done] { return done.load(); }));
    worker.join();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "late boom");
}

TEST_F(KitGuard, AHookThatThrowsIsCaughtAndHeardAgainNextTime) {
    kit::setFaultHook([this](std::string_view what) {
        heard.emplace_back(what);
        throw std::runtime_error("the hook's own");
    });
    const kit::Handle b = kit::byName("@ktGuard:b");
    kit::onEvent(b, kit::Event::ButtonClick,
                 [](kit::EventArgs&) { throw std::runtime_error("click boom"); });
    kit::click(b);
    kit::click(b);
    // The hook throws both times, yet it hears the second click too, so a throwing hook is kept.
    EXPECT_EQ(heard, (std::vector<std::string>{"click boom", "click boom"}));
}

}  // namespace
