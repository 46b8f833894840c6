// What the user sees beyond the texts: a ticked row box shows a tick, the row under the pointer
// is highlighted, the date picker's buttons show whole, the side menu shows the current page's
// entry, and read-only texts show without a needless scroll bar or a heading broken in two.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>

#include <chrono>
#include <ostream>
#include <string>

#include "app/back_frame.h"
#include "kit/registry.h"
#include "pages/page_registry.h"
#include "service/api_call.h"
#include "tests/pages/agents/agent_fixture.h"
#include "ui/combo_helpers.h"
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

struct WindowSize {
    int width;
    int height;
};
void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

// The console's whole page table and the side menu the back office builds from it, in the
// smallest main window and in the usual one.
class ConsoleLookTest : public ConsoleTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void addTestPages() override { registerPages(); }
    void SetUp() override {
        ConsoleTest::SetUp();
        kit::setSize(mainWindow(), GetParam().width, GetParam().height);
        kit::adjustLayout(mainWindow());
        buildBackMenu(kit::byName("@back:menuPart"), "back", onBackMenuClick);
        ASSERT_TRUE(waitIdle());
    }
    void go(const std::string& route) {
        ASSERT_TRUE(navigateTo("back", route, true)) << route;
        // A page's combos fill without the loading layer: their replies are awaited too, or a
        // choice made next can find the combo still empty.
        ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
        ASSERT_TRUE(waitIdle());
        kit::processEvents();
    }
    // The menu entry that opens the route.
    static QAbstractButton* menuEntry(const std::string& route) {
        const kit::Handle menu = kit::byName("@back:menuPart");
        for (int i = 0; i < kit::childCount(menu); ++i) {
            const kit::Handle item = kit::childAt(menu, i);
            if (kit::property(item, "jump") == route) {
                return qobject_cast<QAbstractButton*>(widgetOf(item));
            }
        }
        return nullptr;
    }
};

TEST_P(ConsoleLookTest, TheSideMenuShowsTheCurrentPagesEntry) {
    auto* menu = qobject_cast<QScrollArea*>(widgetOf(kit::byName("@back:menu")));
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->verticalScrollBar()->maximum(), 0) << "the menu is longer than the window";
    // Down the menu to entries below its fold, then back up to its first one.
    for (const char* route :
         {"user/onlineSlist", "user/groupSlist", "system/inlet/api", "home/dev"}) {
        go(route);
        QAbstractButton* entry = menuEntry(route);
        ASSERT_NE(entry, nullptr) << route;
        EXPECT_TRUE(entry->isChecked()) << route;
        const QRect inView(entry->mapTo(menu->viewport(), QPoint(0, 0)), entry->size());
        EXPECT_TRUE(menu->viewport()->rect().contains(inView))
            << route << ": the entry at y " << inView.top() << " in a menu of height "
            << menu->viewport()->height();
    }
}

TEST_P(ConsoleLookTest, TheInterfaceNameShowsWithoutAScrollBar) {
    go("system/inlet/api");
    auto* name = qobject_cast<QPlainTextEdit*>(widgetOf(kit::byName("@apiSlist:name")));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->toPlainText(), "用户登录");
    EXPECT_FALSE(name->verticalScrollBar()->isVisible());
    EXPECT_EQ(name->verticalScrollBar()->maximum(), 0) << "the one line shows whole";
}

TEST_P(ConsoleLookTest, TheBatchAnswersHeadingsStayOnOneLine) {
    go("card/cardSlistBatch");
    comboSelectById(kit::byName("@cardSlistBatch:software"), 1);
    type("@cardSlistBatch:cdkey",
         "125A4DCB08C9937870544C77E5F29645\n3133760A787D49003B8A6A4042A1DC5E");
    click("@cardSlistBatch:search");
    ASSERT_TRUE(waitIdle());
    kit::processEvents();
    auto* result = qobject_cast<QPlainTextEdit*>(widgetOf(kit::byName("@cardSlistBatch:result")));
    ASSERT_NE(result, nullptr);
    int headings = 0;
    for (QTextBlock block = result->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().startsWith('-')) {
            continue;
        }
        ++headings;
        result->document()->documentLayout()->blockBoundingRect(block);  // laid out now
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
    EXPECT_EQ(headings, 4) << "one heading per group";
}

std::string sizeName(const ::testing::TestParamInfo<WindowSize>& param) {
    return std::to_string(param.param.width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleLookTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 800}), sizeName);

}  // namespace
}  // namespace kd::testing
