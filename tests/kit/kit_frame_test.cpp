// A layout's plain frames are not worked out by the style sheet: they must look as the style
// sheet draws a frame with their marks (a list row, under the mouse or not), and take the style
// sheet's looks again once they get a class or a style sheet, of their own or above them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>

#include "kit/kit.h"
#include "kit/kit_frame.h"
#include "tests/support/own_sheet_look.h"

namespace {

using kd::kit::detail::KitFrame;
using kd::testing::differingPixels;
using kd::testing::shownPixels;

struct FrameCase {
    const char* name;
    bool row;
    bool hover;
    // What happens to the frame and its holder once shown (nothing: null).
    std::function<void(QWidget* frame, QWidget* holder)> later;
    // Whether the style sheet works the frame out (it has a look of its own).
    bool styled;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainFrame : public ::testing::TestWithParam<FrameCase> {};

// The same frame twice, in a holder each: a plain widget the style sheet draws, and the kit's
// frame. Both must show the same pixels.
TEST_P(PlainFrame, LooksAsTheStyleSheetDrawsAFrameWithItsMarks) {
    const FrameCase& c = GetParam();
    QWidget window;
    window.setProperty("kdKind", QStringLiteral("window"));
    window.resize(420, 140);
    const auto make = [&](QWidget* frame, int y) {
        auto* holder = new QWidget(&window);
        holder->setProperty("kdKind", QStringLiteral("element"));
        holder->setGeometry(10, y, 400, 50);
        frame->setParent(holder);
        frame->setAttribute(Qt::WA_StyledBackground, true);
        frame->setProperty("kdKind", QStringLiteral("element"));
        if (c.row) {
            frame->setProperty("kdRow", true);
            frame->setAttribute(Qt::WA_Hover, true);
        }
        frame->setGeometry(5, 5, 390, 40);
        return holder;
    };
    auto* styled = new QWidget;
    auto* own = new KitFrame;
    QWidget* styledHolder = make(styled, 10);
    QWidget* ownHolder = make(own, 70);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(415, 135));  // away from both frames
    if (c.later) {
        c.later(styled, styledHolder);
        c.later(own, ownHolder);
        // The plain widget is worked out again as the kit does on a change of class.
        styled->style()->unpolish(styled);
        styled->style()->polish(styled);
        kd::kit::processEvents();
    }
    const auto look = [&](QWidget* frame) {
        if (c.hover) {
            QTest::mouseMove(&window, frame->mapTo(&window, QPoint(20, 20)));
            kd::kit::processEvents();
            EXPECT_TRUE(frame->underMouse()) << c.name;
        }
        return shownPixels(frame);
    };
    const QImage styledLook = look(styled);
    const QImage ownLook = look(own);
    EXPECT_EQ(differingPixels(styledLook, ownLook), 0) << c.name;
    // The style sheet marks what it works out with a look of its own.
    EXPECT_EQ(own->testAttribute(Qt::WA_StyleSheetTarget), c.styled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    KitFrames, PlainFrame,
    ::testing::Values(
        FrameCase{"plain", false, false, nullptr, false},
        FrameCase{"row", true, false, nullptr, false},
        FrameCase{"rowHover", true, true, nullptr, false},
        FrameCase{"classLater", false, false,
                  [](QWidget* f, QWidget*) { f->setProperty("class", QStringLiteral("card")); },
                  true},
        FrameCase{"rowClassLater", true, false,
                  [](QWidget* f, QWidget*) { f->setProperty("class", QStringLiteral("side")); },
                  true},
        FrameCase{"ownSheetLater", false, false,
                  [](QWidget* f, QWidget*) { f->setStyleSheet("background: #C04040;"); }, true},
        FrameCase{"sheetAboveLater", true, false,
                  [](QWidget*, QWidget* h) {
                      h->setStyleSheet("QWidget { background: #40A040; border: 2px solid red; }");
                  },
                  true}),
    [](const ::testing::TestParamInfo<FrameCase>& p) { return std::string(p.param.name); });

// A frame made under a style sheet is the style sheet's from the start; one made with a class
// is drawn through its class's stand-in (tests/kit/class_look_test.cpp), not worked out itself.
TEST(KitFrames, AFrameWithALookIsWorkedOutByTheStyleSheet) {
    QWidget window;
    window.setStyleSheet("QWidget[kdKind=\"element\"] { border: 1px solid blue; }");
    auto* under = new KitFrame(&window);
    under->setProperty("kdKind", QStringLiteral("element"));
    QWidget plainWindow;
    auto* withClass = new KitFrame(&plainWindow);
    withClass->setProperty("kdKind", QStringLiteral("element"));
    withClass->setProperty("class", QStringLiteral("card"));
    window.show();
    plainWindow.show();
    kd::kit::processEvents();
    EXPECT_TRUE(under->testAttribute(Qt::WA_StyleSheetTarget));
    EXPECT_FALSE(withClass->testAttribute(Qt::WA_StyleSheetTarget));
}

}  // namespace
