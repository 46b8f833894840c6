// What the user sees beyond the texts: a ticked row box shows a tick, the row under the pointer
// is highlighted, and the date picker's buttons show whole.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "kit/registry.h"
#include "tests/pages/agents/agent_fixture.h"
#include "ui/date_layer.h"
#include "ui/popup_layer.h"

namespace kd::testing {
namespace {

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}

// Pixels of the widget's own picture in that colour.
int pixelsOf(QWidget* w, QRgb colour) {
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

using LookTest = AgentPagesTest;

TEST_F(LookTest, ATickedRowBoxShowsATick) {
    cards().tick(0);
    const kit::Handle tick = kit::listTemplateObject(cards().list(), 0, 1);
    QWidget* box = widgetOf(tick);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(kit::isChecked(tick));
    EXPECT_GT(pixelsOf(box, qRgb(255, 255, 255)), 4) << "a white tick on the blue box";
}

TEST_F(LookTest, TheRowUnderThePointerIsHighlighted) {
    agents();
    QWidget* cell = widgetOf(kit::listTemplateObject(agents().list(), 1, 3));
    ASSERT_NE(cell, nullptr);
    QWidget* row = cell->parentWidget();
    const QRgb hover = qRgb(0xF5, 0xF8, 0xFE);
    EXPECT_EQ(pixelsOf(row, hover), 0);
    QTest::mouseMove(cell, cell->rect().center());
    kit::processEvents();
    EXPECT_GT(pixelsOf(row, hover), row->width()) << "the row's background under the pointer";
}

TEST_F(LookTest, TheDatePickersButtonsShowWhole) {
    agents();
    openDateLayer(kit::byName("@agentSlist:name"));
    ASSERT_NE(kit::findByName("@layerDate:div"), 0);
    QWidget* panel = widgetOf(kit::byName("@layerDate:div"));
    for (const char* name : {"@layerDate:now", "@layerDate:cancel", "@layerDate:oper"}) {
        QWidget* button = widgetOf(kit::byName(name));
        // The height the layout gives is not below what the button's style needs (a real
        // screen's fonts made the style's 32 px win over a layout's 30 and cut the button).
        EXPECT_GE(button->property("kdFixedHeight").toInt(), button->minimumSizeHint().height())
            << name;
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name;
        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel->contentsRect().contains(inPanel)) << name;
    }
    closePopupLayer();
}

}  // namespace
}  // namespace kd::testing
