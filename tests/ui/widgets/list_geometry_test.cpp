// List geometry on a real page layout in the real back-office frame: the header and every row
// share one set of column positions at any window width, the last column is never cut, and a
// text that does not fit is elided with the whole text kept.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

#include <string>

#include "kit/registry.h"

#include "service/json/json_document.h"
#include "ui/list_kit.h"
#include "widgets_fixture.h"

namespace kd {
namespace {

class ListGeometryTest : public testing::WidgetsFixture {
protected:
    void SetUp() override {
        WidgetsFixture::SetUp();
        const std::string views = testing::sourceDir() + "/views/";
        ASSERT_NE(kit::loadLayout(views + "back.xml", body()), 0);
        ASSERT_NE(kit::loadLayout(views + "chargeSlist.xml", kit::byName("@back:body")), 0);
        m_list = kit::byName("@chargeSlist:list");
        kit::setProperty(m_list, "映射表", "chargeSlist");
        kit::setProperty(m_list, "信息列",
                         "id type money moneySum state remarks createdTime pay dele");
        kit::setProperty(m_list, "事件列", "101-pay 102-dele");
        setupList(m_list, views + "chargeSlistTemp.xml", 0,
                  [](kit::Handle, kit::Handle, int, const std::string&) {});
        // Row 0 has both buttons, row 1 none, row 2 a remark far too long for its cell.
        JsonDocument reply;
        ASSERT_TRUE(reply.parse(
            R"({"status":200,"data":[)"
            R"({"id":"R20261214001","type":"支付宝","money":"100.00","moneySum":"100.00","state":"未支付","remarks":"","createdTime":"2026-12-14 09:00:00","pay":"去支付","dele":"取消订单"},)"
            R"({"id":"R20261201007","type":"微信","money":"50.00","moneySum":"50.00","state":"已到账","remarks":"","createdTime":"2026-12-01 18:30:00","pay":"","dele":""},)"
            R"({"id":"R3","remarks":")" +
            m_longRemark + R"("}]})"));
        fillList(m_list, reply);
    }

    void resizeWindow(int width) {
        kit::setSize(mainWindow(), width, 768);
        kit::adjustLayout(mainWindow());
        kit::processEvents();
        kit::listRefresh(m_list);
        kit::processEvents();
    }

    // The header's cells, in column order.
    static std::vector<kit::Handle> headerCells() {
        const kit::Handle top = kit::byName("@chargeSlist:listTop");
        const kit::Handle row = kit::childAt(kit::childAt(top, 0), 0);
        std::vector<kit::Handle> cells;
        for (int i = 0; i < kit::childCount(row); ++i) {
            cells.push_back(kit::childAt(row, i));
        }
        return cells;
    }

    // A row's cells in column order: copy cells 2 to 8, then the buttons' box.
    std::vector<kit::Handle> rowCells(int row) const {
        std::vector<kit::Handle> cells;
        for (int id = 2; id <= 8; ++id) {
            cells.push_back(kit::listTemplateObject(m_list, row, id));
        }
        cells.push_back(kit::parent(kit::listTemplateObject(m_list, row, 101)));
        return cells;
    }

    // What a cell shows on screen and the room its text has (the cell less its 5 px margins).
    static QString shownText(kit::Handle cell) {
        const auto* b = qobject_cast<const QAbstractButton*>(kit::detail::reg().widget(cell));
        return b != nullptr ? b->text() : QString();
    }
    static bool fitsItsCell(kit::Handle cell) {
        const QWidget* w = kit::detail::reg().widget(cell);
        return w->fontMetrics().horizontalAdvance(shownText(cell)) <= w->width() - 10;
    }

    kit::Handle m_list = 0;
    std::string m_longRemark = std::string(300, 'r');
};

TEST_F(ListGeometryTest, HeaderAndRowsShareColumnsAndTheLastColumnIsNeverCut) {
    for (const int width : {1024, 1280, 1600}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        resizeWindow(width);
        const std::vector<kit::Handle> header = headerCells();
        ASSERT_EQ(header.size(), 8u);
        const kit::Rect list = kit::windowClientRect(m_list);
        for (const int row : {0, 1}) {
            const std::vector<kit::Handle> cells = rowCells(row);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                ASSERT_NE(cells[i], 0);
                EXPECT_EQ(kit::windowClientRect(header[i]).left,
                          kit::windowClientRect(cells[i]).left)
                    << "column " << i << " of row " << row;
            }
            // The last column and its buttons end inside the list.
            EXPECT_LE(kit::windowClientRect(cells.back()).right, list.right);
        }
        const kit::Rect cancel = kit::windowClientRect(kit::listTemplateObject(m_list, 0, 102));
        EXPECT_LE(cancel.right, list.right) << "the cancel button is not cut";
        EXPECT_GT(cancel.width(), 40);
        // The width is used: the last column ends at the list's edge.
        EXPECT_GE(kit::windowClientRect(rowCells(0).back()).right, list.right - 12);
        // Captions' texts start where the cells' texts do (both 5 px into their column).
        const auto* caption = qobject_cast<const QLabel*>(kit::detail::reg().widget(header[1]));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(kit::windowClientRect(header[1]).left + caption->contentsRect().left(),
                  kit::windowClientRect(rowCells(0)[1]).left + 5);
    }
}

TEST_F(ListGeometryTest, ACellTooLongIsElidedWithTheWholeTextKept) {
    resizeWindow(1024);
    const kit::Handle remark = kit::listTemplateObject(m_list, 2, 7);
    ASSERT_NE(remark, 0);
    EXPECT_EQ(kit::toolTip(remark), m_longRemark);
    EXPECT_EQ(kit::text(remark), m_longRemark) << "a copy takes the whole text";
    EXPECT_EQ(kit::toolTip(kit::listTemplateObject(m_list, 0, 2)), "") << "a text that fits";
    // On screen the cell ends in "…" inside its cell; a text that fits shows whole.
    EXPECT_TRUE(shownText(remark).endsWith(QStringLiteral("…"))) << shownText(remark).toStdString();
    EXPECT_TRUE(fitsItsCell(remark));
    EXPECT_EQ(shownText(kit::listTemplateObject(m_list, 0, 2)), QStringLiteral("R20261214001"));

    // A short text in the same cell shows whole, without the long one's tooltip.
    kit::listSetCell(m_list, 2, 5, "短备注");
    kit::listRefresh(m_list);
    kit::processEvents();
    EXPECT_EQ(shownText(kit::listTemplateObject(m_list, 2, 7)), QStringLiteral("短备注"));
    EXPECT_EQ(kit::toolTip(kit::listTemplateObject(m_list, 2, 7)), "");

    // A text with line breaks stays on its one line (the breaks show as spaces).
    kit::listSetCell(m_list, 2, 5, "第一行\r\n第二行");
    kit::listRefresh(m_list);
    kit::processEvents();
    EXPECT_EQ(shownText(kit::listTemplateObject(m_list, 2, 7)), QStringLiteral("第一行 第二行"));
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 2, 7)), "第一行\r\n第二行");

    // A megabyte: shown cut, kept whole for copies, the tooltip cut too.
    const std::string huge(1'000'000, 'm');
    kit::listSetCell(m_list, 2, 5, huge);
    kit::listRefresh(m_list);
    kit::processEvents();
    const kit::Handle cell = kit::listTemplateObject(m_list, 2, 7);
    EXPECT_EQ(kit::text(cell), huge);
    EXPECT_LE(kit::toolTip(cell).size(), 1010u);
    EXPECT_TRUE(shownText(cell).endsWith(QStringLiteral("…")));
    EXPECT_TRUE(fitsItsCell(cell));

    // Only the start of a long cell reaches its element, never cut inside a character; the
    // whole text is read from the table, and a text set on the element after it is its own.
    std::string chinese = "a";
    for (int i = 0; i < 333'333; ++i) {
        chinese += "长";
    }
    kit::listSetCell(m_list, 2, 5, chinese);
    kit::listRefresh(m_list);
    kit::processEvents();
    const kit::Handle chineseCell = kit::listTemplateObject(m_list, 2, 7);
    EXPECT_EQ(kit::text(chineseCell), chinese);
    EXPECT_FALSE(kit::toolTip(chineseCell).empty());
    EXPECT_EQ(QString::fromStdString(kit::toolTip(chineseCell)).indexOf(QChar(0xFFFD)), -1);
    kit::setText(chineseCell, "改");
    EXPECT_EQ(kit::text(chineseCell), "改");
    kit::listSetCell(m_list, 2, 5, "短");
    kit::listRefresh(m_list);
    kit::processEvents();
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 2, 7)), "短");
}

// A column that must stay whole (an amount) keeps fitting its widest text when a cell of it
// changes after the rows were placed, also in a row out of sight; and narrows back with it.
TEST_F(ListGeometryTest, AWholeColumnFollowsItsWidestTextWhenACellChanges) {
    resizeWindow(1024);
    const auto moneyCell = [this] { return kit::listTemplateObject(m_list, 0, 4); };
    const int before = kit::detail::reg().widget(moneyCell())->width();
    kit::listSetCell(m_list, 2, 2, "123456789012345678.00");  // row 2's amount, far wider
    kit::listRefresh(m_list);
    kit::processEvents();
    EXPECT_GT(kit::detail::reg().widget(moneyCell())->width(), before);
    const kit::Handle wide = kit::listTemplateObject(m_list, 2, 4);
    EXPECT_EQ(shownText(wide).toStdString(), "123456789012345678.00");
    EXPECT_TRUE(fitsItsCell(wide));
    kit::listSetCell(m_list, 2, 2, "1.00");
    kit::listRefresh(m_list);
    kit::processEvents();
    EXPECT_EQ(kit::detail::reg().widget(moneyCell())->width(), before);
}

// The usage log's sixteen columns at the smallest window: a caption that does not fit its
// column ends in "…" inside it and shows the whole caption as its tooltip.
class ListHeaderTest : public testing::WidgetsFixture {};

TEST_F(ListHeaderTest, CaptionsShowWholeInsideTheirColumnOrEndInAnEllipsis) {
    const std::string views = testing::sourceDir() + "/views/";
    ASSERT_NE(kit::loadLayout(views + "back.xml", body()), 0);
    ASSERT_NE(kit::loadLayout(views + "cardSlistEmploy.xml", kit::byName("@back:body")), 0);
    const kit::Handle list = kit::byName("@cardSlistEmploy:list");
    kit::setProperty(list, "映射表", "cardSlistEmploy");
    setupList(list, views + "cardSlistEmployTemp.xml", 0,
              [](kit::Handle, kit::Handle, int, const std::string&) {});
    kit::setSize(mainWindow(), 1024, 768);
    kit::adjustLayout(mainWindow());
    kit::processEvents();
    kit::listRefresh(list);
    kit::processEvents();

    const kit::Handle row =
        kit::childAt(kit::childAt(kit::byName("@cardSlistEmploy:listTop"), 0), 0);
    int cut = 0;
    int captions = 0;
    for (int i = 1; i < kit::childCount(row); ++i) {  // the first column is the tick box
        const kit::Handle caption = kit::childAt(row, i);
        ++captions;
        SCOPED_TRACE(kit::text(caption));
        const QWidget* w = kit::detail::reg().widget(caption);
        const auto* label = qobject_cast<const QLabel*>(w);
        ASSERT_NE(label, nullptr);
        if (i + 1 < kit::childCount(row)) {
            EXPECT_LE(kit::windowClientRect(caption).right,
                      kit::windowClientRect(kit::childAt(row, i + 1)).left);
        }
        EXPECT_LE(w->fontMetrics().horizontalAdvance(label->text()), w->contentsRect().width());
        if (label->text() != QString::fromStdString(kit::text(caption))) {
            ++cut;
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("…")));
            EXPECT_EQ(kit::toolTip(caption), kit::text(caption));
        }
    }
    // Columns are at least as wide as their captions (the list scrolls sideways instead).
    EXPECT_EQ(captions, 15);  // after the tick column
    EXPECT_EQ(cut, 0) << "at 1024 px every one of the fifteen captions shows whole";
}

}  // namespace
}  // namespace kd