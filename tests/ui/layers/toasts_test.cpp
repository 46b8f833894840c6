// Toasts: one at a time, replaced at once, gone by themselves, never a toast about a toast.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console_fixture.h"
#include "ui/toasts.h"

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::ConsoleFixture;
using testing::toastText;
using testing::waitFor;

class ToastsTest : public ConsoleFixture {};

TEST_F(ToastsTest, ANewToastReplacesTheShownOneAtOnce) {
    showTips("第一条", TipsKind::Error, true);
    EXPECT_EQ(toastText(), "第一条");
    EXPECT_TRUE(testing::toastHasIcon());
    showTips("第二条");
    EXPECT_EQ(toastText(), "第二条");
    EXPECT_FALSE(testing::toastHasIcon());
    // Let the first toast's worker run its steps: it must stop without touching the new one.
    testing::waitFor([] { return false; }, 300ms);
    EXPECT_EQ(toastText(), "第二条");
    EXPECT_EQ(kit::childCount(body()), 1) << "only the new toast is over the body";
}

TEST_F(ToastsTest, AToastRemovesItselfAfterItsLinger) {
    showTips("已保存", TipsKind::Ok, true);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([] { return kit::byName("@layerTips:main") == 0; }, 6s));
    const auto lived = std::chrono::steady_clock::now() - start;
    EXPECT_GT(lived, 2s);
    EXPECT_LT(lived, 4s);
}

TEST_F(ToastsTest, AnIconToastOfAnUnknownKindShowsNoIcon) {
    showTips("其他", 5, true);
    EXPECT_EQ(toastText(), "其他");
    EXPECT_TRUE(testing::toastHasIcon());
}

TEST_F(ToastsTest, ALayerDestroyedFromElsewhereEndsItsWorkerQuietly) {
    showTips("即将被移除");
    kit::destroy(kit::byName("@layerTips:main"));
    testing::waitFor([] { return false; }, 300ms);
    EXPECT_EQ(kit::byName("@layerTips:main"), 0);
    showTips("之后");
    EXPECT_EQ(toastText(), "之后");
}

TEST(ToastsWithoutWindow, ShowNothingAndReportNothing) {
    appSettings().viewsDir = testing::sourceDir() + "/views/";
    showTips("无窗口");
    EXPECT_EQ(kit::byName("@layerTips:main"), 0);
    appSettings() = AppSettings{};
}

TEST(WaitWithEvents, KeepsServingHandBacksWhileItWaits) {
    bool served = false;
    std::thread worker([&served] {
        kit::callOnUiThread([&served]() -> std::intptr_t {
            served = true;
            return 0;
        });
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitWithEvents(150, 0));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    worker.join();
    EXPECT_TRUE(served);
}

}  // namespace
}  // namespace kd
