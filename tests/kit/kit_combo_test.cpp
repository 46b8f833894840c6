// A combo makes its drop list when the list is wanted, and still takes a font it is given.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QTest>

#include "kit/kit.h"
#include "kit/registry.h"

namespace kit = kd::kit;

namespace {

QComboBox* comboOf(kit::Handle h) {
    return qobject_cast<QComboBox*>(kd::kit::detail::reg().widget(h));
}

// The windows a combo holds: its drop list once made.
int windowsHeldBy(const QWidget* combo) {
    int n = 0;
    for (const QWidget* w : combo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        n += w->isWindow() ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST(KitCombo, MakesItsDropListWhenOpenedAndTakesTheFontItIsGiven) {
    const kit::Handle win = kit::loadLayoutFromText(
        "<layout name=\"ktCombo\"><window width=\"300\" height=\"200\">"
        "<combo name=\"c\" width=\"140\" height=\"30\"><item text=\"一\"/><item text=\"二\"/>"
        "</combo></window></layout>",
        0);
    ASSERT_NE(win, 0);
    kit::showWindow(win);
    kit::processEvents();
    QComboBox* combo = comboOf(kit::byName("@ktCombo:c"));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    // Shown and styled, never opened: no drop list yet.
    EXPECT_EQ(windowsHeldBy(combo), 0);

    // A font that differs reaches the combo: it asks for more room. Its list opens with its
    // items.
    const int before = combo->sizeHint().height();
    QFont big = combo->font();
    big.setPixelSize(30);
    combo->setFont(big);
    EXPECT_GT(combo->sizeHint().height(), before);
    combo->showPopup();
    kit::processEvents();
    EXPECT_EQ(windowsHeldBy(combo), 1);
    ASSERT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->view()->model()->rowCount(), 2);
    combo->hidePopup();
    kit::destroy(win);
}
