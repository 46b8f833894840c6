// Timers bound to an element: they tick on the UI thread and never outlive their element.
#include <gtest/gtest.h>

#include <chrono>

#include "kit/kit.h"
#include "tests/support/test_support.h"

namespace kit = kd::kit;
using namespace std::chrono_literals;
using kd::testing::settle;
using kd::testing::waitFor;

namespace {

// Loads a window holding one vbox named p, which the tests find as "@ktTimer:p"; each caller
// destroys the returned window itself.
kit::Handle makePanel() {
    return kit::loadLayoutFromText(
        "<layout name=\"ktTimer\"><window><vbox name=\"p\"/></window></layout>", 0);
}

TEST(KitTimers, TickUntilTheTickSaysStop) {
    const kit::Handle win = makePanel();
    int ticks = 0;
    const kit::TimerId timer = kit::startTimer(kit::byName("@ktTimer:p"), 1, [&ticks] {
        EXPECT_TRUE(kit::isUiThread());
        // The tick's result decides whether the timer goes on: true on ticks one and two, false on
        // the third (3 < 3 fails), so exactly three ticks run.
        return ++ticks < 3;
    });
    ASSERT_NE(timer, 0);
    ASSERT_TRUE(waitFor([&] { return !kit::timerRunning(timer); }));
    // Waiting after the timer reports stopped lets any late extra tick arrive before the count of
    // three is checked.
    settle(30ms);
    EXPECT_EQ(ticks, 3);
    kit::destroy(win);
}

TEST(KitTimers, EndWithTheirElementOrWhenStopped) {
    struct Case {
        const char* name;
        bool destroyElement;  // else stopTimer
    };
    for (const Case c : {Case{"element destroyed", true}, Case{"stopped", false}}) {
        SCOPED_TRACE(c.name);
        const kit::Handle win = makePanel();
        int ticks = 0;
        // This tick always returns true, so only destroying the element or stopTimer can end it.
        const kit::TimerId timer =
            kit::startTimer(kit::byName("@ktTimer:p"), 1, [&ticks] { return ++ticks > 0; });
        ASSERT_TRUE(waitFor([&] { return ticks > 0; }));
        if (c.destroyElement) {
            kit::destroy(kit::byName("@ktTimer:p"));
        } else {
            kit::stopTimer(timer);
        }
        // Taken after the end, so any tick that still arrives during the wait shows as a
        // difference.
        const int before = ticks;
        settle(30ms);
        EXPECT_EQ(ticks, before) << "no tick after the end";
        EXPECT_FALSE(kit::timerRunning(timer));
        kit::destroy(win);
    }
    // Handle 0 names no element, so startTimer gives back timer id 0.
    EXPECT_EQ(kit::startTimer(0, 10, [] { return true; }), 0) << "no element, no timer";
}

}  // namespace
