// List cells and tick boxes paint themselves: they must look as the style sheet draws buttons of
// their class, in every state a row shows them in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

#include "kit/kit_button.h"

namespace {

using kd::kit::detail::KitButton;
using kd::kit::detail::KitCell;

struct Look {
    const char* name;
    const char* cls;
    bool checked;
    bool focus;
    bool enabled;
    bool hover = false;
};

// Pixels that differ by more than a trace of anti-aliasing.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24) {
                ++n;
            }
        }
    }
    return n;
}

class SelfPaintedButton : public ::testing::TestWithParam<Look> {};

TEST_P(SelfPaintedButton, LooksAsTheStyleSheetDrawsItsClass) {
    const Look& look = GetParam();
    const bool tick = std::string(look.cls) == "tick";
    // Over a white row, as in a list.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.resize(400, 120);
    // The same button twice: drawn by the style sheet, and by itself (a list's cell is made
    // as a cell, not a push button).
    const bool link = std::string(look.cls) == "link";
    const auto make = [&](KitButton::Paint paint, int y) {
        QAbstractButton* b = nullptr;
        if (paint == KitButton::Paint::Cell || paint == KitButton::Paint::Link) {
            auto* cell = new KitCell(&window);
            cell->setPaint(paint);
            b = cell;
        } else {
            auto* button = new KitButton(&window);
            button->setPaint(paint);
            b = button;
        }
        b->setProperty("class", QString::fromLatin1(look.cls));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setText(tick ? QString()
                        : (link ? QStringLiteral("解锁&删除")
                                : QStringLiteral("示例软件 A&B 2026-12-15")));
        b->setChecked(look.checked);
        b->setEnabled(look.enabled);
        if (look.hover) {
            b->setAttribute(Qt::WA_Hover);
            b->setAttribute(Qt::WA_UnderMouse);
        }
        // A tick box at the size the style sheet gives it (the list places it so), a link at
        // its own.
        b->ensurePolished();
        const QSize size = tick   ? QSize(b->maximumWidth(), b->maximumHeight())
                           : link ? b->sizeHint()
                                  : QSize(180, 40);
        b->setGeometry(10, y, size.width(), size.height());
        return b;
    };
    QAbstractButton* styled = make(KitButton::Paint::Style, 10);
    QAbstractButton* own = make(tick   ? KitButton::Paint::Tick
                                : link ? KitButton::Paint::Link
                                       : KitButton::Paint::Cell,
                                60);
    // A link takes the room the style sheet gives it in its row's box.
    if (link) {
        EXPECT_EQ(own->sizeHint(), styled->sizeHint()) << look.name;
    }
    window.show();
    if (look.focus) {
        window.activateWindow();
        styled->setFocus();
    }
    const QImage styledLook = window.grab(styled->geometry()).toImage();
    if (look.focus) {
        own->setFocus();
    }
    const QImage ownLook = window.grab(own->geometry()).toImage();
    ASSERT_EQ(styledLook.size(), ownLook.size()) << look.name;
    // A cell or link to the pixel; a tick box up to the anti-aliasing of its rounded corners
    // (three pixels each).
    EXPECT_LE(differingPixels(styledLook, ownLook), tick ? 12 : 0) << look.name;
}

INSTANTIATE_TEST_SUITE_P(KitButtons, SelfPaintedButton,
                         ::testing::Values(Look{"cell", "cell", false, false, true},
                                           Look{"cellChecked", "cell", true, false, true},
                                           Look{"cellFocus", "cell", false, true, true},
                                           Look{"cellCheckedFocus", "cell", true, true, true},
                                           Look{"cellDisabled", "cell", false, false, false},
                                           Look{"tick", "tick", false, false, true},
                                           Look{"tickChecked", "tick", true, false, true},
                                           Look{"tickFocus", "tick", false, true, true},
                                           Look{"tickCheckedFocus", "tick", true, true, true},
                                           Look{"link", "link", false, false, true},
                                           Look{"linkHover", "link", false, false, true, true},
                                           Look{"linkFocus", "link", false, true, true},
                                           Look{"linkFocusHover", "link", false, true, true, true},
                                           Look{"linkChecked", "link", true, false, true},
                                           Look{"linkDisabled", "link", false, false, false}),
                         [](const ::testing::TestParamInfo<Look>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
