// The side menu's entries and captions, as its layouts make them, paint themselves: they must look
// as the style sheets the menu gave them drew them, in every state an entry shows, lay out as
// those did and take a click anywhere on them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/kit.h"
#include "kit/kit_radio.h"
#include "kit/registry.h"
#include "tests/support/source_dir.h"

namespace {

using kd::kit::detail::KitRadio;

// The looks the menu's layouts gave an entry (a radio) and a caption (a disabled button); an
// entry's focus line, once a faint 1 px one, is 2 px and white, its padding 1 px less.
const char* const kEntrySheet =
    "QRadioButton{color:#C9D1DE;background:transparent;padding:0 11px;border:1px solid "
    "transparent;border-radius:6px;} QRadioButton:focus{border:2px solid #FFFFFF;padding:0 "
    "10px;} "
    "QRadioButton{spacing:0;} QRadioButton::indicator, QRadioButton::indicator:checked, "
    "QRadioButton::indicator:hover{width:0;height:0;border:none;background:transparent;image:"
    "none;margin:0;} QRadioButton:hover{background:#2B3950;color:#FFFFFF;} "
    "QRadioButton:checked{background:#2F6FED;color:#FFFFFF;}";
const char* const kTextSheet =
    "QPushButton, QPushButton:disabled{color:#7D8797;background:transparent;border:none;text-"
    "align:left;padding:12px 12px 2px 12px;font-size:12px;font-weight:600;}";

struct Look {
    const char* name;
    bool caption;
    bool checked;
    bool hover;
    bool focus;
    int width;
    const char* text;
};

// The menu's column: dark, as the back office's side is.
std::unique_ptr<QWidget> side() {
    auto window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_StyledBackground);
    window->setProperty("class", "side");
    window->resize(500, 200);
    return window;
}

QAbstractButton* styledTwin(const Look& look, QWidget* parent) {
    if (look.caption) {
        auto* b = new QPushButton(parent);
        b->setStyleSheet(QString::fromLatin1(kTextSheet));
        b->setEnabled(false);
        return b;
    }
    auto* r = new KitRadio(parent);
    r->setStyleSheet(QString::fromLatin1(kEntrySheet));
    return r;
}

std::string viewsDir() {
    const char* src = std::getenv("KD_TEST_SOURCE_DIR");
    return std::string(src != nullptr && *src != '\0' ? src : kd::testing::builtSourceDir()) +
           "/views/";
}

// An entry or caption from the menu's own layout, in a side column of the kit's.
QAbstractButton* fromLayout(const Look& look, kd::kit::Handle side) {
    const kd::kit::Handle h = kd::kit::loadLayout(
        viewsDir() + (look.caption ? "backMenuClass.xml" : "backMenuTemp.xml"), side);
    return qobject_cast<QAbstractButton*>(kd::kit::detail::reg().widget(h));
}

// A window of the kit with a side column, "@<name>:side", gone at the end of the test.
struct KitSide {
    explicit KitSide(const std::string& name)
        : window(kd::kit::loadLayoutFromText(
              "<layout name=\"" + name +
                  "\"><window width=\"500\" height=\"200\"><element name=\"side\" "
                  "class=\"side\" width=\"fill\" height=\"fill\"/></window></layout>",
              0)),
          side(kd::kit::byName("@" + name + ":side")) {}
    ~KitSide() { kd::kit::destroy(window); }
    QWidget* widget() const { return static_cast<QWidget*>(kd::kit::nativeWidget(window)); }

    const kd::kit::Handle window;
    const kd::kit::Handle side;
};

class MenuLook : public ::testing::TestWithParam<Look> {};

TEST_P(MenuLook, LooksAsItsStyleSheetDrewIt) {
    const Look& look = GetParam();
    const int height = look.caption ? 34 : 36;
    // The self-painted one in a window of the kit, the styled one in a plain one.
    const KitSide kitSide("ktMenu");
    ASSERT_NE(kitSide.side, 0);
    const std::unique_ptr<QWidget> window = side();
    QWidget* windows[2] = {window.get(), kitSide.widget()};
    QAbstractButton* twins[2] = {styledTwin(look, window.get()), fromLayout(look, kitSide.side)};
    ASSERT_NE(twins[1], nullptr);
    EXPECT_TRUE(twins[1]->styleSheet().isEmpty()) << "the look is the widget's own";
    QImage shots[2];
    for (int i = 0; i < 2; ++i) {
        QAbstractButton* b = twins[i];
        windows[i]->show();
        windows[i]->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(windows[i]));
        // Drawn once with another text: the text shown is the one set last.
        b->setText(QStringLiteral("旧的名字"));
        b->grab();
        b->setText(QString::fromUtf8(look.text));
        b->setCheckable(true);
        b->setAutoExclusive(false);
        b->setChecked(look.checked);
        b->setGeometry(10, 10, look.width, height);
        b->setAttribute(Qt::WA_UnderMouse, look.hover);
        if (look.focus) {
            b->setFocus();
        } else {
            b->clearFocus();
        }
        ASSERT_EQ(b->hasFocus(), look.focus) << i;
        ASSERT_EQ(b->isChecked(), look.checked) << i;
        shots[i] = b->window()
                       ->grab(QRect(b->mapTo(b->window(), QPoint(0, 0)), b->size()))
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(shots[0].size(), shots[1].size()) << look.name;
    int differing = 0;
    for (int y = 0; y < shots[0].height(); ++y) {
        for (int x = 0; x < shots[0].width(); ++x) {
            if (shots[0].pixel(x, y) != shots[1].pixel(x, y)) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0) << look.name;
    EXPECT_EQ(twins[1]->sizeHint(), twins[0]->sizeHint()) << look.name;
    EXPECT_EQ(twins[1]->minimumSizeHint(), twins[0]->minimumSizeHint()) << look.name;
}

constexpr const char* kText = "软件列表 Agent 2026";

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuLook,
    ::testing::Values(Look{"entry", false, false, false, false, 188, kText},
                      Look{"entryHover", false, false, true, false, 188, kText},
                      Look{"entryChecked", false, true, false, false, 188, kText},
                      Look{"entryFocus", false, false, false, true, 188, kText},
                      Look{"entryCheckedFocus", false, true, false, true, 188, kText},
                      Look{"entryHoverFocus", false, false, true, true, 188, kText},
                      Look{"entryCheckedHover", false, true, true, false, 188, kText},
                      Look{"entryNarrowCut", false, true, false, true, 60, kText},
                      Look{"entryMnemonic", false, true, false, true, 188, "卡密 A&B"},
                      Look{"entryBlankFocus", false, false, false, true, 188, ""},
                      Look{"caption", true, false, false, false, 188, "项目管理"},
                      Look{"captionNarrow", true, false, false, false, 40, kText},
                      Look{"captionBlank", true, false, false, false, 188, ""}),
    [](const ::testing::TestParamInfo<Look>& p) { return std::string(p.param.name); });

// The style sheet's entry took a click anywhere inside it, beside its text as well.
TEST(MenuEntry, TakesAClickAnywhereOnIt) {
    const KitSide kitSide("ktMenuClick");
    ASSERT_NE(kitSide.side, 0);
    QAbstractButton* entry =
        fromLayout(Look{"entry", false, false, false, false, 188, "项目管理"}, kitSide.side);
    ASSERT_NE(entry, nullptr);
    kitSide.widget()->show();
    entry->setText(QStringLiteral("项目管理"));
    entry->setGeometry(10, 10, 188, 36);
    int clicks = 0;
    QObject::connect(entry, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    const QPoint points[] = {{0, 0}, {20, 18}, {120, 18}, {187, 0}, {187, 35}, {0, 35}};
    for (const QPoint& at : points) {
        clicks = 0;
        QTest::mouseClick(entry, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, 1) << at.x() << "," << at.y();
    }
}

}  // namespace
