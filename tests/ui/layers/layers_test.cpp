// The loading guard and the confirmation layer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "console_fixture.h"
#include "kit/registry.h"
#include "tests/support/own_sheet_look.h"
#include "tests/support/screen_frames.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using testing::byHand;
using testing::ConsoleFixture;
using testing::no;
using testing::notice;
using testing::toastText;
using testing::yes;

class LayersTest : public ConsoleFixture {};

TEST_F(LayersTest, TheLoadingLayerGuardsUntilItIsClosed) {
    EXPECT_FALSE(showLoading());
    const kit::Handle layer = kit::byName("@layerLoad:main");
    ASSERT_NE(layer, 0);
    EXPECT_EQ(kit::parent(layer), body());
    EXPECT_TRUE(showLoading()) << "a second request is held back";
    EXPECT_EQ(kit::byName("@layerLoad:main"), layer) << "nothing new is shown";
    closeLoading();
    EXPECT_EQ(kit::findByName("@layerLoad:main"), 0);
    closeLoading();  // without a layer: nothing happens
    EXPECT_FALSE(showLoading());
    EXPECT_NE(kit::byName("@layerLoad:main"), 0);
}

// The mask takes its look from the application's style sheet by its class: the look its style
// sheet of its own gave it, over a page (a dark one: over the window's own colour it hides).
TEST_F(LayersTest, TheLoadingMaskLooksAsItsOwnStyleSheetDrewIt) {
    const kit::Handle under = kit::loadLayoutFromText(
        "<layout name=\"ktUnder\"><vbox class=\"side\" width=\"fill\" height=\"fill\"/></layout>",
        body());
    ASSERT_NE(under, 0);
    EXPECT_FALSE(showLoading());
    QWidget* mask = kit::detail::reg().widget(kit::byName("@layerLoad:main"));
    ASSERT_NE(mask, nullptr);
    // Its card holds a spinner that moves: the card goes, the mask stays.
    kit::show(kit::childById(kit::byName("@layerLoad:main"), 1), false);
    EXPECT_EQ(testing::pixelsChangedByOwnSheet(
                  mask, QStringLiteral("QWidget#main{background:rgba(244,246,249,150);}")),
              0);
    closeLoading();
    kit::destroy(under);
}

TEST_F(LayersTest, ATicketClosesOnlyItsOwnLayer) {
    const auto first = openLoading();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(openLoading().has_value()) << "busy: no second ticket";
    // Taken down from elsewhere (a test, the end of the session), then opened by another request.
    closeLoading();
    const auto second = openLoading();
    ASSERT_TRUE(second.has_value());
    const kit::Handle layer = kit::findByName("@layerLoad:main");
    ASSERT_NE(layer, 0);
    // The first request's late reply closes its ticket: the second's layer stays.
    closeLoading(*first);
    EXPECT_TRUE(isLoading());
    EXPECT_TRUE(kit::isLive(layer));
    closeLoading(*second);
    EXPECT_FALSE(isLoading());
    EXPECT_FALSE(kit::isLive(layer));
}

// The layer is drawn over the body as it comes and the body is drawn again as it goes, and
// nothing outside what it covers is painted for it: it comes and goes with every list request.
TEST_F(LayersTest, TheLoadingLayerPaintsOnlyWhatItCovers) {
    QWidget* window = kit::detail::reg().widget(mainWindow());
    QWidget* top = kit::detail::reg().widget(kit::byName("@main:top"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(top, nullptr);
    kit::showWindow(mainWindow());
    kit::processEvents();
    QCoreApplication::sendPostedEvents();
    const QImage before = testing::shownOnScreen(window);
    testing::PaintCounter topPaints;
    top->installEventFilter(&topPaints);

    ASSERT_TRUE(openLoading().has_value());
    kit::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(testing::shownOnScreen(window), before) << "the layer is on screen";
    closeLoading();
    kit::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(testing::shownOnScreen(window), before) << "the body is drawn again without it";
    EXPECT_EQ(topPaints.count, 0) << "the top bar lies outside the layer";
}

TEST_F(LayersTest, WaitersRunOnceTheLayerCloses) {
    std::vector<int> ran;
    whenLoadingCloses([&ran] { ran.push_back(1); });
    EXPECT_EQ(ran, std::vector<int>{1}) << "no layer: at once";
    const auto ticket = openLoading();
    ASSERT_TRUE(ticket.has_value());
    whenLoadingCloses([&ran] {
        ran.push_back(2);
        // A waiter that opens a new layer leaves the rest waiting for that one.
        openLoading();
    });
    whenLoadingCloses([&ran] { ran.push_back(3); });
    EXPECT_EQ(ran.size(), 1u);
    closeLoading(*ticket);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    closeLoading();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(LayersTest, TheGuardHoldsEvenWhenItsLayoutCannotLoad) {
    const fs::path views = fs::temp_directory_path() / "kd-layers-no-load";
    fs::create_directories(views);
    appSettings().viewsDir = views.string() + "/";
    EXPECT_FALSE(showLoading());
    EXPECT_EQ(kit::findByName("@layerLoad:main"), 0);
    EXPECT_TRUE(showLoading());
    EXPECT_TRUE(isLoading());
    closeLoading();
    EXPECT_FALSE(isLoading());
    fs::remove_all(views);
}

TEST_F(LayersTest, ALoadingLayerGoesIntoALiveParentOrElseTheBody) {
    kit::Handle page = 0;
    ASSERT_TRUE(loadView(body(), page, "mainUpdate.xml"));
    const kit::Handle box = kit::byName("@mainUpdate:box");
    EXPECT_FALSE(showLoading(box));
    EXPECT_EQ(kit::parent(kit::byName("@layerLoad:main")), box);
    closeLoading();
    kit::destroy(page);
    EXPECT_FALSE(showLoading(box)) << "a gone parent falls back to the body";
    EXPECT_EQ(kit::parent(kit::byName("@layerLoad:main")), body());
}

TEST_F(LayersTest, ConfirmAnswersWhatTheUserPressed) {
    struct Case {
        const char* button;
        bool messageOnly;
        bool expected;
    };
    const Case cases[] = {
        {"@layerSure:oper", false, true}, {"@layerSure:cancel", false, false},
        {"@layerSure:out", false, false}, {"@layerSure:oper", true, true},
        {"@layerSure:out", true, false},
    };
    for (const Case& c : cases) {
        bool cancelShown = true;
        setConfirmWaitHook([&] {
            cancelShown = kit::isShown(kit::byName("@layerSure:cancel"));
            kit::click(kit::byName(c.button));
        });
        EXPECT_EQ(confirmLayer("确定删除?删除后将不可恢复!!", c.messageOnly), c.expected)
            << c.button;
        EXPECT_EQ(cancelShown, !c.messageOnly);
        EXPECT_EQ(kit::findByName("@layerSure:main"), 0) << "the layer is gone after the answer";
    }
}

// By keys: the question opens on its ✕; Enter or Space on the focused button is that button's
// answer (Enter on ✕ or 取消 is "no"); Esc is "no". The focus is then back on the button that
// asked.
TEST_F(LayersTest, ConfirmAnswersTheKeyOnTheFocusedButton) {
    QWidget* window = kit::detail::reg().widget(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const kit::Handle ask = kit::loadLayoutFromText(
        R"(<layout name="ltAsk"><button name="ask" text="删除"/></layout>)", body());
    const struct {
        const char* focus;  // Tabbed to from where the question opens
        Qt::Key key;
        bool expected;
    } cases[] = {
        {"out", Qt::Key_Return, false},   {"cancel", Qt::Key_Return, false},
        {"cancel", Qt::Key_Space, false}, {"oper", Qt::Key_Return, true},
        {"oper", Qt::Key_Space, true},    {"cancel", Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        kit::setFocus(ask);
        setConfirmWaitHook([&] {
            EXPECT_EQ(QApplication::focusWidget(),
                      kit::detail::reg().widget(kit::byName("@layerSure:out")))
                << "the question opens on its ✕";
            QWidget* target =
                kit::detail::reg().widget(kit::byName(std::string("@layerSure:") + c.focus));
            for (int i = 0; i < 6 && QApplication::focusWidget() != target; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            ASSERT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, c.key);
        });
        EXPECT_EQ(confirmLayer("确定删除?删除后将不可恢复!!"), c.expected)
            << c.focus << " key " << c.key;
        EXPECT_EQ(QApplication::focusWidget(), kit::detail::reg().widget(ask))
            << "the focus is back on the button that asked";
    }
    kit::destroy(ask);
}

TEST_F(LayersTest, DeletesAskTwiceWithAFreshLayerEachTime) {
    setNextConfirmAnswers({yes("确定删除?删除后将不可恢复!!"), no("删除后不可恢复,请再次确认!!!")});
    int layersSeen = 0;
    kit::Handle last = 0;
    setConfirmWaitHook([&] {
        const kit::Handle now = kit::byName("@layerSure:main");
        layersSeen += now != 0 && now != last ? 1 : 0;
        last = now;
    });
    EXPECT_TRUE(confirmLayer("确定删除?删除后将不可恢复!!"));
    EXPECT_FALSE(confirmLayer("删除后不可恢复,请再次确认!!!"));
    EXPECT_EQ(layersSeen, 2);
}

// What the tests queue is checked against what was asked: each mismatch fails the test.
TEST_F(LayersTest, TheTestSeamReportsEveryQuestionThatDiffersFromTheQueue) {
    struct Case {
        const char* what;
        std::vector<ConfirmAnswer> queued;
        const char* asked;
        bool messageOnly;
        const char* fault;
    };
    const Case cases[] = {
        {"nothing queued", {}, "甲?", false, "asked \"甲?\" with no answer queued"},
        {"another question",
         {yes("乙?")},
         "甲?",
         false,
         "asked \"甲?\", the answer queued is for \"乙?\""},
        {"a question for a message",
         {yes("甲")},
         "甲",
         true,
         "\"甲\" came as a layer with only its OK button, expected a yes/no question"},
        {"a message for a question",
         {notice("甲?")},
         "甲?",
         false,
         "\"甲?\" came as a yes/no question, expected a layer with only its OK button"},
        {"one answer left",
         {yes("甲?"), yes("乙?")},
         "甲?",
         false,
         "the answer queued for \"乙?\" was never used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(
            {
                setNextConfirmAnswers(c.queued);
                confirmLayer(c.asked, c.messageOnly);
                setNextConfirmAnswers({});
            },
            c.fault);
        EXPECT_EQ(kit::findByName("@layerSure:main"), 0);
    }
    // Asked without an answer: "no", at once.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(confirmLayer("甲?")), "with no answer queued");
    // As queued: no fault, and the answers given.
    setNextConfirmAnswers({yes("甲?"), no("乙?"), notice("丙")});
    EXPECT_TRUE(confirmLayer("甲?"));
    EXPECT_FALSE(confirmLayer("乙?"));
    EXPECT_TRUE(confirmLayer("丙", true));
}

TEST_F(LayersTest, AMessageOfSeveralLinesShowsThemAll) {
    const std::string message =
        "确定删除?删除代理将会收回属于该代理的用户到作者且不可还原,您确定要删除该代理吗?"
        "所有子代理也会一并收回,余额不予退还,请谨慎操作!";
    for (const int width : {1024, 1600}) {
        kit::setSize(mainWindow(), width, 768);
        kit::adjustLayout(mainWindow());
        int shown = -1;
        int needed = -1;
        setConfirmWaitHook([&] {
            kit::processEvents();
            const QWidget* msg = kit::detail::reg().widget(kit::byName("@layerSure:msg"));
            shown = msg->height();
            needed = msg->heightForWidth(msg->width());
        });
        setNextConfirmAnswers({yes(message)});
        confirmLayer(message);
        EXPECT_GT(needed, 0);
        EXPECT_GE(shown, needed) << "at " << width << " px the message is cut";
    }
}

TEST_F(LayersTest, AShortMessageKeepsAWidthOf200) {
    // 19 bytes of code page 936 text (9 Chinese characters + 1 letter) and 20 bytes.
    for (const auto& [message, fixed] :
         {std::pair{"确定删除这条记录吗a", true}, std::pair{"确定删除这条记录吗ab", false}}) {
        int width = -1;
        setConfirmWaitHook([&] { width = kit::rect(kit::byName("@layerSure:msg")).width(); });
        setNextConfirmAnswers({yes(message)});
        confirmLayer(message);
        if (fixed) {
            EXPECT_EQ(width, 200) << message;
        } else {
            EXPECT_NE(width, 200) << message;
        }
    }
}

TEST_F(LayersTest, ASecondConfirmWhileOneWaitsAnswersNoAtOnce) {
    bool inner = true;
    setConfirmWaitHook([&] {
        setConfirmWaitHook(nullptr);
        inner = confirmLayer("第二个");
        kit::click(kit::byName("@layerSure:oper"));
    });
    EXPECT_TRUE(confirmLayer("第一个"));
    EXPECT_FALSE(inner);
}

// A confirmation that no test answers gives up after the test limit and fails its test
// instead of hanging the program (the limit here is short; the test main's is a few seconds).
TEST_F(LayersTest, AConfirmationNobodyAnswersFailsTheTestInsteadOfHanging) {
    int expired = 0;
    const kit::WaitLimit before =
        kit::setNestedWaitLimit({std::chrono::milliseconds(200), [&expired] { ++expired; }});
    setNextConfirmAnswers({byHand("没有人回答")});
    EXPECT_FALSE(confirmLayer("没有人回答"));
    kit::setNestedWaitLimit(before);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(kit::findByName("@layerSure:main"), 0);
}

TEST_F(LayersTest, AConfirmThatCannotLoadAnswersNoWithAnErrorToast) {
    const fs::path views = fs::temp_directory_path() / "kd-layers-no-sure";
    fs::create_directories(views);
    fs::copy_file(testing::sourceDir() + "/views/layerTips.xml", views / "layerTips.xml",
                  fs::copy_options::overwrite_existing);
    appSettings().viewsDir = views.string() + "/";
    EXPECT_FALSE(confirmLayer("删除?"));
    EXPECT_EQ(toastText(), "未找到到欲载入的视图.");
    fs::remove_all(views);
}

}  // namespace
}  // namespace kd
