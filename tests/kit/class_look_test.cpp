// The kit's push buttons and texts that only the application's style sheet reaches take their
// class's look from a stand-in instead of a polish of their own: they must show and measure as
// the style sheet shows a push button or label of their class, in every state, and go back to
// the style sheet's own drawing when a style sheet of their own or an ancestor's reaches them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string>

#include "kit/kit.h"
#include "kit/kit_button.h"
#include "kit/kit_frame.h"
#include "kit/kit_text.h"
#include "tests/support/own_sheet_look.h"

namespace {

using kd::kit::detail::KitButton;
using kd::kit::detail::KitFrame;
using kd::kit::detail::KitText;
using kd::testing::differingPixels;
using kd::testing::shownPixels;

// Whether the style sheet polished a widget: its polish gives each widget a palette of its own.
bool polishedByStyleSheet(const QWidget* w) {
    return w->testAttribute(Qt::WA_SetPalette);
}

void setClass(QWidget* w, const char* cls) {
    if (*cls != '\0') {
        w->setProperty("class", QString::fromLatin1(cls));
    }
}

// Two parents of the same class side by side, each holding one widget in a box, as a layout
// places them: the style sheet's widget and the kit's.
struct SideBySide {
    QWidget window;
    QWidget* left = nullptr;
    QWidget* right = nullptr;

    explicit SideBySide(const char* parentClass) {
        window.setAttribute(Qt::WA_StyledBackground);
        window.setProperty("class", QStringLiteral("surface"));
        auto* row = new QHBoxLayout(&window);
        for (QWidget** side : {&left, &right}) {
            *side = new QWidget(&window);
            (*side)->setAttribute(Qt::WA_StyledBackground);
            setClass(*side, parentClass);
            auto* box = new QHBoxLayout(*side);
            box->setContentsMargins(6, 6, 6, 6);
            row->addWidget(*side);
        }
        window.resize(520, 160);
    }
    void add(QWidget* styled, QWidget* kit) {
        left->layout()->addWidget(styled);
        right->layout()->addWidget(kit);
    }
    // Shows both: the style sheet polishes its widget, not the kit's.
    void show(QWidget* styled, QWidget* kit, const char* name) {
        add(styled, kit);
        window.show();
        kd::kit::processEvents();
        EXPECT_TRUE(polishedByStyleSheet(styled)) << name;
        EXPECT_FALSE(polishedByStyleSheet(kit)) << name;
    }
    // The mouse leaves the widgets as it found them: over none (the next test's window shows
    // where this one was).
    ~SideBySide() {
        QTest::mouseMove(&window, QPoint(1, 1));
        kd::kit::processEvents();
    }
    // The mouse over `w`.
    void hover(QWidget* w) {
        QTest::mouseMove(&window, w->mapTo(&window, w->rect().center()));
        kd::kit::processEvents();
    }
};

struct ButtonCase {
    const char* name;
    const char* cls;
    const char* parentClass = "";
    bool checked = false;
    bool focus = false;
    bool enabled = true;
    bool hover = false;
    bool down = false;
    int fixedHeight = 0;  // as a layout's height gives it
};

class ButtonClassLook : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonClassLook, ShowsAndMeasuresAsTheStyleSheetDrawsItsClass) {
    const ButtonCase& c = GetParam();
    SideBySide sides(c.parentClass);
    const auto setUp = [&](QPushButton* b) {
        setClass(b, c.cls);
        b->setCheckable(true);
        b->setText(QStringLiteral("批量&删除 Ag"));
        b->setChecked(c.checked);
        b->setEnabled(c.enabled);
        if (c.fixedHeight > 0) {
            b->setFixedHeight(c.fixedHeight);
        }
        return b;
    };
    QPushButton* styled = setUp(new QPushButton());
    QPushButton* kit = setUp(new KitButton());
    sides.show(styled, kit, c.name);
    EXPECT_EQ(kit->sizeHint(), styled->sizeHint()) << c.name;
    EXPECT_EQ(kit->minimumSizeHint(), styled->minimumSizeHint()) << c.name;
    EXPECT_EQ(kit->minimumSize(), styled->minimumSize()) << c.name;
    EXPECT_EQ(kit->maximumSize(), styled->maximumSize()) << c.name;
    EXPECT_EQ(kit->geometry(), styled->geometry()) << c.name;
    EXPECT_EQ(kit->font(), styled->font()) << c.name;
    if (c.focus) {
        sides.window.activateWindow();
        styled->setFocus();
    } else if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();  // the window gave its first button the focus
    }
    // After the focus moved: a button losing it is let go.
    for (QPushButton* b : {styled, kit}) {
        b->setDown(c.down);
    }
    // The mouse over each in turn.
    const auto hover = [&](QPushButton* b) {
        if (c.hover) {
            sides.hover(b);
        }
    };
    hover(styled);
    const QImage styledLook = shownPixels(styled);
    if (c.focus) {
        kit->setFocus();
    }
    hover(kit);
    EXPECT_EQ(differingPixels(styledLook, shownPixels(kit)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    KitButtons, ButtonClassLook,
    ::testing::Values(
        ButtonCase{"plain", ""}, ButtonCase{"plainHover", "", "", false, false, true, true},
        ButtonCase{"plainPressed", "", "", false, false, true, false, true},
        ButtonCase{"plainFocus", "", "", false, true},
        ButtonCase{"plainDisabled", "", "", false, false, false},
        ButtonCase{"plainChecked", "", "", true}, ButtonCase{"plainInCard", "", "card"},
        ButtonCase{"primary", "primary"},
        ButtonCase{"primaryHover", "primary", "", false, false, true, true},
        ButtonCase{"primaryFocus", "primary", "", false, true},
        ButtonCase{"primaryDisabled", "primary", "", false, false, false},
        ButtonCase{"danger", "danger"},
        ButtonCase{"dangerHover", "danger", "", false, false, true, true},
        ButtonCase{"dangerFocus", "danger", "", false, true},
        ButtonCase{"pager", "pager", "", false, false, true, false, false, 30},
        ButtonCase{"pagerDisabled", "pager", "", false, false, false, false, false, 30},
        ButtonCase{"pagerPage", "pager page", "", false, false, true, false, false, 30},
        ButtonCase{"pagerPageHover", "pager page", "", false, false, true, true, false, 30},
        ButtonCase{"pagerPageCurrent", "pager page", "", true, false, true, false, false, 30},
        ButtonCase{"pagerPageCurrentFocus", "pager page", "", true, true, true, false, false, 30},
        ButtonCase{"flatHover", "flat", "", false, false, true, true},
        ButtonCase{"closeFocus", "close", "", false, true}, ButtonCase{"link", "link"},
        ButtonCase{"linkFocus", "link", "", false, true}),
    [](const ::testing::TestParamInfo<ButtonCase>& p) { return std::string(p.param.name); });

struct TextCase {
    const char* name;
    const char* cls;
    const char* parentClass = "";
    bool enabled = true;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
    int width = 0;          // fixed, for a wrapping text
    bool polished = false;  // the style sheet draws more than its text
};

class TextClassLook : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextClassLook, ShowsAndMeasuresAsTheStyleSheetDrawsItsClass) {
    const TextCase& c = GetParam();
    SideBySide sides(c.parentClass);
    const auto setUp = [&](QLabel* l) {
        setClass(l, c.cls);
        l->setTextFormat(Qt::PlainText);
        l->setText(c.wrap ? QStringLiteral("卡密列表 共 12 条\t已锁定的卡密不能再用, 解锁后可用 Ag")
                          : QStringLiteral("卡密列表\t共 12 条 &Ag"));
        l->setEnabled(c.enabled);
        l->setAlignment(c.align);
        l->setWordWrap(c.wrap);
        if (c.width > 0) {
            l->setFixedWidth(c.width);
        }
        l->setMinimumHeight(48);
        return l;
    };
    // The same kit text, left to the style sheet: a style sheet of its own (with no rules)
    // has the style sheet polish and draw it.
    QLabel* styled = setUp(new KitText());
    styled->setStyleSheet(QStringLiteral("/* the application's rules only */"));
    QLabel* kit = setUp(new KitText());
    sides.add(styled, kit);
    sides.window.show();
    kd::kit::processEvents();
    // The style sheet polishes a text that has a ground, a border or padding.
    EXPECT_TRUE(polishedByStyleSheet(styled)) << c.name;
    EXPECT_EQ(polishedByStyleSheet(kit), c.polished) << c.name;
    EXPECT_EQ(kit->sizeHint(), styled->sizeHint()) << c.name;
    EXPECT_EQ(kit->minimumSizeHint(), styled->minimumSizeHint()) << c.name;
    EXPECT_EQ(kit->geometry(), styled->geometry()) << c.name;
    EXPECT_EQ(kit->font(), styled->font()) << c.name;
    EXPECT_EQ(differingPixels(shownPixels(styled), shownPixels(kit)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    KitTexts, TextClassLook,
    ::testing::Values(
        TextCase{"plain", ""}, TextCase{"plainDisabled", "", "", false},
        TextCase{"plainCentred", "", "", true, Qt::AlignCenter},
        TextCase{"plainRightTop", "", "", true, Qt::AlignRight | Qt::AlignTop},
        TextCase{"plainWrapped", "", "", true, Qt::AlignLeft | Qt::AlignTop, true, 150},
        TextCase{"subtitle", "subtitle"}, TextCase{"title", "title"}, TextCase{"muted", "muted"},
        TextCase{"error", "error"}, TextCase{"inToast", "", "toast"},
        TextCase{"brand", "brand", "side", true, Qt::AlignLeft | Qt::AlignVCenter, false, 0, true},
        TextCase{"inCard", "", "card"}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

struct BoxCase {
    const char* name;
    const char* cls;
    const char* parentClass = "";
    bool row = false;
    bool hover = false;
};

class BoxClassLook : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxClassLook, ShowsAsTheStyleSheetDrawsItsClass) {
    const BoxCase& c = GetParam();
    SideBySide sides(c.parentClass);
    const auto setUp = [&](QWidget* w) {
        setClass(w, c.cls);
        if (c.row) {  // as a list marks its rows
            w->setProperty("kdRow", true);
            w->setAttribute(Qt::WA_Hover);
        }
        w->setAttribute(Qt::WA_StyledBackground);
        w->setMinimumSize(120, 60);
        return w;
    };
    QWidget* styled = setUp(new QWidget());
    QWidget* kit = setUp(new KitFrame());
    sides.show(styled, kit, c.name);
    // Over each, then over neither: the window shows with the mouse where an earlier one left it.
    sides.hover(styled);
    sides.hover(kit);
    QTest::mouseMove(&sides.window, QPoint(1, 1));
    kd::kit::processEvents();
    const auto hover = [&](QWidget* w) {
        if (c.hover) {
            sides.hover(w);
        }
    };
    hover(styled);
    const QImage styledLook = shownPixels(styled);
    hover(kit);
    EXPECT_EQ(differingPixels(styledLook, shownPixels(kit)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ClassedFrames, BoxClassLook,
    ::testing::Values(BoxCase{"plain", ""}, BoxCase{"card", "card"}, BoxCase{"surface", "surface"},
                      BoxCase{"bar", "bar"}, BoxCase{"side", "side"}, BoxCase{"mask", "mask"},
                      BoxCase{"loading", "loading", "card"}, BoxCase{"toast", "toast"},
                      BoxCase{"dialog", "dialog"}, BoxCase{"cardInBar", "card", "bar"},
                      BoxCase{"row", "", "", true}, BoxCase{"rowHover", "", "", true, true}),
    [](const ::testing::TestParamInfo<BoxCase>& p) { return std::string(p.param.name); });

// A style sheet that reaches a kit button or text after it took its class's look (its own, or
// an ancestor's) draws it, as it draws the style sheet's own widgets.
TEST(ClassLook, AStyleSheetGivenLaterDrawsTheWidget) {
    const struct {
        const char* name;
        bool onParent;
    } cases[] = {{"own", false}, {"ancestor's", true}};
    for (const auto& c : cases) {
        SideBySide sides("");
        QPushButton* styledButton = new QPushButton(QStringLiteral("刷新"));
        QPushButton* kitButton = new KitButton();
        kitButton->setText(QStringLiteral("刷新"));
        QLabel* styledText = new QLabel(QStringLiteral("共 3 条"));
        QLabel* kitText = new KitText();
        kitText->setText(QStringLiteral("共 3 条"));
        sides.add(styledButton, kitButton);
        sides.add(styledText, kitText);
        sides.window.show();
        kd::kit::processEvents();
        const QString sheet = QStringLiteral(
            "QPushButton { color: #E5484D; border: 2px solid #2F6FED; padding: 8px 20px; } "
            "QLabel { color: #2F6FED; font-size: 18px; }");
        if (c.onParent) {
            sides.left->setStyleSheet(sheet);
            sides.right->setStyleSheet(sheet);
        } else {
            for (QWidget* w :
                 {static_cast<QWidget*>(styledButton), static_cast<QWidget*>(kitButton),
                  static_cast<QWidget*>(styledText), static_cast<QWidget*>(kitText)}) {
                w->setStyleSheet(sheet);
            }
        }
        kd::kit::processEvents();
        EXPECT_EQ(kitButton->geometry(), styledButton->geometry()) << c.name;
        EXPECT_EQ(kitText->geometry(), styledText->geometry()) << c.name;
        EXPECT_EQ(differingPixels(shownPixels(styledButton), shownPixels(kitButton)), 0) << c.name;
        EXPECT_EQ(differingPixels(shownPixels(styledText), shownPixels(kitText)), 0) << c.name;
    }
}

}  // namespace
