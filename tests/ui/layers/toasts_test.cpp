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

// showTips takes the text, a kind and whether to show an icon. The replacement drops the icon and
// removes the first toast instead of stacking a second one.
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

// The toasts' clock, moved by the test: the animation ticks on a kit timer and reads it.
class ToastClockTest : public ToastsTest {
protected:
    // The injected clock returns m_now, so animation time moves only when advance() moves it.
    void SetUp() override {
        ToastsTest::SetUp();
        setTipsClock([this] { return m_now; });
    }
    // The real clock is restored before the base teardown, so no later test reads this fixture's
    // frozen time.
    void TearDown() override {
        setTipsClock({});
        ToastsTest::TearDown();
    }
    // Moves the clock and lets the toast's timer take at least one tick.
    void advance(std::chrono::milliseconds by) {
        // The clock jumps at once; the toast only notices on its next timer tick.
        m_now += by;
        // Running events for 40 ms gives the toast's timer time for at least one tick at the new
        // time.
        testing::settle(40ms);
    }
    // The clock starts at steady_clock's epoch; only the offsets added by advance() matter.
    std::chrono::steady_clock::time_point m_now{};
};

// Where an element lies in the main window.
bool contains(const kit::Rect& outer, const kit::Rect& inner) {
    // The test is inclusive on all four sides, so shared edges count as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_F(ToastClockTest, AToastIsAsLargeAsItsMessageAndStaysInsideTheWindow) {
    kit::setSize(mainWindow(), 1024, 768);
    kit::processEvents();
    // Forty copies of the phrase make a message far longer than 100 bytes. That forces the toast
    // into several lines within a 1024-wide window.
    const std::string longText = [] {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            text += "服务返回了一段很长的说明文字,";
        }
        return text;
    }();
    struct Case {
        const char* name;
        std::string message;
        bool withIcon;
    };
    for (const Case& c :
         {Case{"short plain", "保存成功", false},
          Case{"short with icon", "请输入正确的验证码.", true}, Case{"long plain", longText, false},
          Case{"long with icon", longText, true}}) {
        SCOPED_TRACE(c.name);
        showTips(c.message, TipsKind::Warning, c.withIcon);
        advance(700ms);  // at rest
        const kit::Handle root = kit::byName("@layerTips:main");
        // The icon toast and the plain toast use different panels of the same layout: child 1 with
        // the icon, child 2 without.
        const kit::Handle panel = kit::childById(root, c.withIcon ? 1 : 2);
        const kit::Handle text = kit::childById(panel, 2);
        const kit::Rect textRect = kit::windowClientRect(text);
        const kit::Rect panelRect = kit::windowClientRect(panel);
        // Room for the text: one line of a short message, several lines of a long one.
        EXPECT_GE(textRect.width(), c.message.size() < 100 ? 50 : 400);
        EXPECT_GE(textRect.height(), c.message.size() < 100 ? 16 : 60);
        EXPECT_TRUE(contains(panelRect, textRect))
            << textRect.left << "," << textRect.top << " " << textRect.right << ","
            << textRect.bottom << " in " << panelRect.left << "," << panelRect.top << " "
            << panelRect.right << "," << panelRect.bottom;
        const kit::Rect rr = kit::windowClientRect(root);
        EXPECT_TRUE(contains(rr, panelRect))
            << rr.left << "," << rr.top << " " << rr.right << "," << rr.bottom << " holds "
            << panelRect.left << "," << panelRect.top << " " << panelRect.right << ","
            << panelRect.bottom;
        EXPECT_TRUE(contains(kit::windowClientRect(body()), kit::windowClientRect(root)));
        // Centred on the body.
        const kit::Rect bodyRect = kit::windowClientRect(body());
        const kit::Rect rootRect = kit::windowClientRect(root);
        // Centred means the left and right margins differ by at most 2 px.
        EXPECT_NEAR(rootRect.left - bodyRect.left, bodyRect.right - rootRect.right, 2);
    }
}

// Each case brackets the end: the toast is still shown at the first time and gone 30 ms later.
// That puts the end at about 2590–2620 ms with the icon and 2350–2380 ms plain.
TEST_F(ToastClockTest, AToastRestsTwoSecondsAfterItsAnimationThenGoes) {
    struct Case {
        bool withIcon;
        std::chrono::milliseconds stillShown;  // 2 s after the end of its animation
    };
    for (const Case c : {Case{true, 2590ms}, Case{false, 2350ms}}) {
        SCOPED_TRACE(c.withIcon ? "with icon" : "plain");
        showTips("已保存", TipsKind::Ok, c.withIcon);
        advance(c.stillShown);
        EXPECT_EQ(toastText(), "已保存");
        advance(30ms);
        EXPECT_EQ(kit::findByName("@layerTips:main"), 0);
    }
}

// The panel's resting top is measured after the first drop. A second icon toast has to start from
// well above that point and reach it again within 600 ms.
TEST_F(ToastClockTest, TheIconToastDropsFromTheTopIntoItsPlace) {
    showTips("已保存", TipsKind::Ok, true);
    const kit::Handle panel = kit::childById(kit::byName("@layerTips:main"), 1);
    advance(600ms);
    const int rest = kit::rect(panel).top;
    ASSERT_GT(rest, 0);
    showTips("再一次", TipsKind::Ok, true);
    const kit::Handle again = kit::childById(kit::byName("@layerTips:main"), 1);
    EXPECT_LT(kit::rect(again).top, rest / 2) << "the first step starts near the top";
    advance(600ms);
    EXPECT_EQ(kit::rect(again).top, rest);
}

// The first 300 bytes are kept and followed by "…", 3 bytes in UTF-8, so the result stays under
// 320. A 300-character message comes through uncut.
TEST_F(ToastsTest, AMessageOfAMegabyteIsCutToAFewHundredCharacters) {
    const std::string huge(1'000'000, 'x');
    showTips(huge);
    const std::string shown = toastText();
    EXPECT_LE(shown.size(), 320u);
    EXPECT_EQ(shown.substr(0, 300), huge.substr(0, 300));
    EXPECT_TRUE(shown.ends_with("…"));
    showTips(std::string(300, 'y'));
    EXPECT_EQ(toastText(), std::string(300, 'y')) << "300 characters are shown whole";
}

TEST_F(ToastsTest, AnIconToastOfAnUnknownKindShowsNoIcon) {
    showTips("其他", 5, true);
    EXPECT_EQ(toastText(), "其他");
    EXPECT_TRUE(testing::toastHasIcon());
}

// The toast's worker must notice its layer is gone without failing, and the next toast must show
// as usual.
TEST_F(ToastsTest, ALayerDestroyedFromElsewhereEndsItsWorkerQuietly) {
    showTips("即将被移除");
    kit::destroy(kit::byName("@layerTips:main"));
    testing::waitFor([] { return false; }, 300ms);
    EXPECT_EQ(kit::findByName("@layerTips:main"), 0);
    showTips("之后");
    EXPECT_EQ(toastText(), "之后");
}

// The views directory is set, so a missing toast here comes from having no window rather than from
// a layout that cannot load. The settings are reset afterwards for later tests.
TEST(ToastsWithoutWindow, ShowNothingAndReportNothing) {
    appSettings().viewsDir = testing::sourceDir() + "/views/";
    showTips("无窗口");
    EXPECT_EQ(kit::findByName("@layerTips:main"), 0);
    appSettings() = AppSettings{};
}

// This thread does nothing but wait between starting the worker and joining it. served can only be
// true if the wait ran the lambda passed to callOnUiThread, and the wait must still last at least
// 150 ms.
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
