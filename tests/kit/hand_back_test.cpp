// Hand-back from workers: served by the loop and nested waits, at once on the UI thread,
// dropped after the loop has ended, never a deadlock at shutdown.
#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "kit/kit.h"
#include "service/log.h"

namespace kit = kd::kit;

TEST(KitHandBack, RunsAtOnceOnTheUiThread) {
    EXPECT_TRUE(kit::isUiThread());
    int ran = 0;
    EXPECT_EQ(kit::callOnUiThread([&] {
                  ++ran;
                  return std::intptr_t{42};
              }),
              42);
    EXPECT_EQ(ran, 1);
}

TEST(KitHandBack, WorkerCallRunsOnTheUiThreadDuringAWait) {
    std::atomic<std::intptr_t> result{0};
    std::atomic<bool> onUi{false};
    std::thread worker([&] {
        EXPECT_FALSE(kit::isUiThread());
        result = kit::callOnUiThread([&] {
            onUi = kit::isUiThread();
            return std::intptr_t{7};
        });
    });
    kit::waitUntil([&] { return result.load() != 0; });
    worker.join();
    EXPECT_EQ(result.load(), 7);
    EXPECT_TRUE(onUi.load());
}

TEST(KitHandBack, ManyWorkersAreAllServed) {
    std::atomic<int> sum{0};
    int onUiCount = 0;  // touched on the UI thread only
    std::vector<std::thread> workers;
    for (int i = 1; i <= 8; ++i) {
        workers.emplace_back([&, i] {
            sum += static_cast<int>(kit::callOnUiThread([&, i] {
                ++onUiCount;
                return std::intptr_t{i};
            }));
        });
    }
    kit::waitUntil([&] { return sum.load() == 36; });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(onUiCount, 8);
}

// A routine that throws on the UI thread gives its worker 0 and leaves a line in the log.
TEST(KitHandBack, AThrowingRoutineGivesZeroAndIsLogged) {
    std::mutex mutex;
    std::string logged;
    kd::setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        logged += line + "\n";
    });
    std::atomic<bool> done{false};
    std::atomic<std::intptr_t> result{-1};
    std::thread worker([&] {
        result = kit::callOnUiThread([]() -> std::intptr_t { throw std::runtime_error("boom"); });
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    kit::waitUntil([&] { return done.load() || std::chrono::steady_clock::now() > deadline; });
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_TRUE(kd::flushLog(std::chrono::seconds(5)));
    kd::setLogSink(nullptr);
    std::lock_guard lock(mutex);
    EXPECT_NE(logged.find("ui: a routine handed to the UI thread threw: boom"), std::string::npos)
        << logged;
}

// Runs last in this file: ends the loop and checks that waiting and later workers are released.
TEST(KitHandBack, AfterTheLoopEndsCallsAreDroppedAndWaitersReleased) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktLoop\"><window name=\"w\" width=\"200\" height=\"100\"/></layout>", 0);
    ASSERT_NE(win, 0);
    kit::showWindow(win);

    std::atomic<bool> blockerStarted{false};
    std::atomic<bool> blockerReleased{false};
    std::atomic<std::intptr_t> blockerResult{-1};
    std::atomic<bool> fnRanLate{false};
    std::thread blocker;
    // Inside the loop: a handback that itself closes the window while another worker waits.
    QTimer::singleShot(0, [&] {
        blocker = std::thread([&] {
            blockerStarted = true;
            blockerResult = kit::callOnUiThread([&] {
                fnRanLate = true;
                return std::intptr_t{1};
            });
            blockerReleased = true;
        });
        // Close the main window before the worker's call can be served.
        while (!blockerStarted)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kit::destroy(win);
    });
    kit::runLoop();  // ends when the main window is gone
    EXPECT_TRUE(kit::loopEnded());
    blocker.join();
    EXPECT_TRUE(blockerReleased.load());
    // Either it was served before the window went or it was dropped with 0: never stuck.
    EXPECT_TRUE(blockerResult.load() == 0 || (blockerResult.load() == 1 && fnRanLate.load()));

    std::atomic<std::intptr_t> late{-1};
    std::atomic<bool> lateRan{false};
    std::thread after([&] {
        late = kit::callOnUiThread([&] {
            lateRan = true;
            return std::intptr_t{5};
        });
    });
    after.join();  // returns at once, no one serves it
    EXPECT_EQ(late.load(), 0);
    EXPECT_FALSE(lateRan.load());

    kit::resetLoopEnded();
    EXPECT_FALSE(kit::loopEnded());
}
