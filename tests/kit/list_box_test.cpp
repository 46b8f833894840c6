// List box: table, lazily built rows from the item template, ListItemCreated, row data,
// template objects, recycling with new handles, scrolling by wheel and bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "kit/elide.h"
#include "kit/kit.h"
#include "kit/kit_button.h"
#include "kit/list_columns.h"
#include "kit/registry.h"
#include "tests/support/screen_frames.h"

namespace kit = kd::kit;

namespace {

constexpr const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="ktRowTemp">
  <hbox height="40" align="vcenter">
    <button id="1" name="复选" layout.width="40" class="tick"/>
    <button id="2" name="编号" layout.width="80" class="cell" bind="id"/>
    <button id="3" name="名称" layout.width="fill" class="cell" bind="name"/>
    <hbox name="操作" layout.width="120">
      <button id="101" class="link" bind="dele" text="x"/>
      <button id="102" class="link" text="固定"/>
    </hbox>
  </hbox>
</layout>)";

class KitList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_template = (m_dir.path() + "/ktRowTemp.xml").toStdString();
        QFile f(QString::fromStdString(m_template));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
        f.close();
        m_win = kit::loadLayoutFromText(
            "<layout name=\"ktListWin\"><window width=\"600\" height=\"420\">"
            "<list name=\"list\" height=\"400\"/></window></layout>",
            0);
        ASSERT_NE(m_win, 0);
        kit::showWindow(m_win);
        m_list = kit::byName("@ktListWin:list");
        // The screen is compared with a fresh paint of the viewport alone: the focus frame the
        // list draws over it while focused would differ.
        kit::detail::reg().widget(m_list)->setFocusPolicy(Qt::NoFocus);
        kit::listSetItemTemplate(m_list, m_template);
        kit::listSetRowHeight(m_list, 40);
        kit::listSetColumns(m_list, {"id", "name", "dele"});
        kit::onEvent(m_list, kit::Event::ListItemCreated,
                     [this](kit::EventArgs& a) { m_created.push_back(a.row); });
    }
    void TearDown() override { kit::destroy(m_win); }

    // Rows with ids from `first` on; `firstName` names row 0 instead of its own name; `shifted`
    // puts another record first, so every row shows the next one's record.
    void fill(int rows, int first = 0, const std::string& firstName = "", bool shifted = false) {
        kit::listDeleteAllRows(m_list);
        for (int r = 0; r < rows; ++r) {
            const int record = first + (shifted ? (r + rows - 1) % rows : r);
            addRecord(record, record == first && !firstName.empty() ? firstName : nameOf(record));
        }
    }
    void fillReversed(int rows) {
        kit::listDeleteAllRows(m_list);
        for (int r = rows - 1; r >= 0; --r) {
            addRecord(r, nameOf(r));
        }
    }
    void addRecord(int record, const std::string& name) {
        const int i = kit::listAddRow(m_list);
        kit::listSetCell(m_list, i, 0, std::to_string(record));
        kit::listSetCell(m_list, i, 1, name);
        kit::listSetCell(m_list, i, 2, record % 2 ? "删除" : "");
    }
    // The element shows whole inside the list's viewport.
    bool wholeInSight(kit::Handle element) const {
        QWidget* w = kit::detail::reg().widget(element);
        QWidget* viewport = area()->viewport();
        const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
        return w->isVisible() && viewport->rect().contains(at);
    }
    // Every seventh name is too long for its cell: shown cut, whole in its tooltip.
    static std::string nameOf(int row) {
        const std::string name = "名字<b>" + std::to_string(row) + "</b>";
        return row % 7 == 3 ? name + std::string(200, 'w') : name;
    }

    QAbstractScrollArea* area() const {
        return qobject_cast<QAbstractScrollArea*>(kit::detail::reg().widget(m_list));
    }
    QWidget* rowWidget(int row) const {
        QWidget* cell = kit::detail::reg().widget(kit::listTemplateObject(m_list, row, 2));
        return cell != nullptr ? cell->parentWidget() : nullptr;
    }

    QTemporaryDir m_dir;
    std::string m_template;
    kit::Handle m_win = 0;
    kit::Handle m_list = 0;
    std::vector<int> m_created;
};

}  // namespace

TEST_F(KitList, TableHoldsTextsAndRowData) {
    fill(3);
    EXPECT_EQ(kit::listColumnCount(m_list), 3);
    EXPECT_EQ(kit::listRowCount(m_list), 3);
    EXPECT_EQ(kit::listCell(m_list, 1, 2), "删除");
    EXPECT_EQ(kit::listCell(m_list, 9, 0), "");  // out of range reads empty
    EXPECT_EQ(kit::listRowData(m_list, 2), 0);
    kit::listSetRowData(m_list, 2, 1);
    EXPECT_EQ(kit::listRowData(m_list, 2), 1);
    kit::listDeleteAllRows(m_list);
    EXPECT_EQ(kit::listRowCount(m_list), 0);
    kit::listSetColumns(m_list, {"a"});
    EXPECT_EQ(kit::listColumnCount(m_list), 1);
}

TEST_F(KitList, BuildsOnlyVisibleRowsAndBindsColumnsAsPlainText) {
    fill(30);
    const std::vector<int> built = kit::listBuiltRows(m_list);
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.front(), 0);
    EXPECT_LE(built.size(), 11u);  // 400 px of 40 px rows
    EXPECT_GE(built.size(), 10u);
    EXPECT_EQ(m_created, built);

    const kit::Handle name1 = kit::listTemplateObject(m_list, 1, 3);
    ASSERT_NE(name1, 0);
    EXPECT_EQ(kit::text(name1), "名字<b>1</b>");
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 1, 101)), "删除");
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 0, 101)), "");
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 0, 102)), "固定");  // template text
    EXPECT_EQ(kit::listTemplateObject(m_list, 29, 2), 0);                   // not built
    EXPECT_EQ(kit::listTemplateObject(m_list, 1, 55), 0);                   // no such ID
    EXPECT_EQ(kit::listRowOf(m_list, kit::listTemplateObject(m_list, 4, 102)), 4);
    EXPECT_EQ(kit::listRowOf(m_list, m_list), -1);
    EXPECT_EQ(kit::listRowOf(m_list, m_win), -1);
}

TEST_F(KitList, ScrollingRebuildsWithNewHandlesAndKeepsRowData) {
    fill(30);
    kit::listSetRowData(m_list, 0, 1);
    const kit::Handle tick0 = kit::listTemplateObject(m_list, 0, 1);
    ASSERT_NE(tick0, 0);
    kit::setChecked(tick0, true);
    kit::show(kit::listTemplateObject(m_list, 0, 101), false);
    kit::setProperty(tick0, "列表句柄", "1");
    int clicks = 0;
    kit::onEvent(tick0, kit::Event::ButtonClick, [&](kit::EventArgs&) { ++clicks; });

    m_created.clear();
    kit::listScrollToRow(m_list, 20);
    EXPECT_FALSE(kit::isLive(tick0));  // the row went out of sight
    EXPECT_FALSE(m_created.empty());
    EXPECT_EQ(kit::listTemplateObject(m_list, 0, 1), 0);
    EXPECT_NE(kit::listTemplateObject(m_list, 25, 1), 0);

    kit::listScrollToRow(m_list, 0);
    const kit::Handle tick0b = kit::listTemplateObject(m_list, 0, 1);
    ASSERT_NE(tick0b, 0);
    EXPECT_NE(tick0b, tick0);
    EXPECT_FALSE(kit::isLive(tick0));
    EXPECT_FALSE(kit::isChecked(tick0b));                                // template look again
    EXPECT_TRUE(kit::isShown(kit::listTemplateObject(m_list, 0, 101)));  // visible again
    EXPECT_EQ(kit::property(tick0b, "列表句柄"), "");
    kit::click(tick0b);
    EXPECT_EQ(clicks, 0);                       // old handlers are gone with the old handle
    EXPECT_FALSE(kit::isChecked(tick0b));       // plain buttons never flip by themselves
    EXPECT_EQ(kit::listRowData(m_list, 0), 1);  // item data survives the rebuild
}

TEST_F(KitList, RefillRaisesListItemCreatedAgainAndSetCellUpdatesBuiltRows) {
    fill(5);
    EXPECT_EQ(kit::listBuiltRows(m_list), (std::vector<int>{0, 1, 2, 3, 4}));
    m_created.clear();
    fill(2);
    EXPECT_EQ(kit::listBuiltRows(m_list), (std::vector<int>{0, 1}));
    EXPECT_EQ(m_created, (std::vector<int>{0, 1}));
    kit::listSetCell(m_list, 1, 1, "新");
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 1, 3)), "新");
    m_created.clear();
    kit::listRefresh(m_list);
    EXPECT_EQ(m_created, (std::vector<int>{0, 1}));
    fill(0);
    EXPECT_TRUE(kit::listBuiltRows(m_list).empty());
}

TEST_F(KitList, HandlersOnRowsBoundInListItemCreatedWork) {
    // What the list kit does: bind a click handler to each built row button.
    std::vector<int> clickedRows;
    kit::onEvent(m_list, kit::Event::ListItemCreated, [&](kit::EventArgs& a) {
        const kit::Handle b = kit::listTemplateObject(m_list, a.row, 101);
        kit::onEvent(b, kit::Event::ButtonClick,
                     [&, b](kit::EventArgs&) { clickedRows.push_back(kit::listRowOf(m_list, b)); });
    });
    fill(4);
    kit::click(kit::listTemplateObject(m_list, 3, 101));
    kit::click(kit::listTemplateObject(m_list, 1, 101));
    EXPECT_EQ(clickedRows, (std::vector<int>{3, 1}));
}

TEST_F(KitList, ListItemCreatedHandlerMayChangeTheList) {
    bool once = false;
    kit::onEvent(m_list, kit::Event::ListItemCreated, [&](kit::EventArgs& a) {
        if (!once && a.row == 0) {
            once = true;
            kit::listSetCell(m_list, 0, 0, "changed");
            kit::listTemplateObject(m_list, 0, 2);  // re-entry while building
        }
    });
    fill(3);
    EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, 0, 2)), "changed");
}

TEST_F(KitList, MissingTemplateBuildsNothingButKeepsTheTable) {
    kit::listSetItemTemplate(m_list, "/nonexistent/temp.xml");
    fill(3);
    EXPECT_EQ(kit::listRowCount(m_list), 3);
    EXPECT_EQ(kit::listTemplateObject(m_list, 0, 1), 0);
    EXPECT_EQ(kit::listCell(m_list, 2, 0), "2");
}

// A column that must stay whole is as wide as the widest text of all its rows, wherever that
// row lies (built or not): the row holding it shows it whole once scrolled to, and the column
// keeps its width while scrolling. Its other rows hold dates; the widest differs in kind.
TEST_F(KitList, AWholeColumnFitsItsWidestTextWhereverThatRowLies) {
    const std::string path = m_dir.path().toStdString() + "/ktWholeTemp.xml";
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<layout name="ktWholeTemp"><hbox height="40">
<button id="2" name="名称" layout.width="fill" class="cell" bind="name"/>
<button id="3" name="时间" layout.width="60" class="cell" column="whole" bind="time"/>
<button id="4" name="备注" layout.width="fill" class="cell" bind="note"/></hbox></layout>)");
    f.close();
    kit::listSetItemTemplate(m_list, path);
    kit::listSetColumns(m_list, {"name", "time", "note"});
    struct Case {
        const char* what;
        int row;
        std::string widest;
    };
    constexpr int kRows = 3000;
    const Case cases[] = {
        {"a longer date in the last row", kRows - 1, "2026-12-31 23:59:59.999"},
        {"Chinese in the middle", kRows / 2, "2026年12月31日 23时59分"},
        {"kerned letters near the end", kRows - 40, "WAVE AVAV 2026-12-31 23:59"},
        {"in the first row", 0, "2026-12-31 23:59:59.999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::listDeleteAllRows(m_list);
        for (int r = 0; r < kRows; ++r) {
            const int row = kit::listAddRow(m_list);
            kit::listSetCell(m_list, row, 0, "名字" + std::to_string(r));
            kit::listSetCell(m_list, row, 1, r == c.row ? c.widest : "2026-12-01 09:00:00");
            kit::listSetCell(m_list, row, 2, "备注");
        }
        kit::listScrollToRow(m_list, 0);
        kit::processEvents();
        const QWidget* first = kit::detail::reg().widget(kit::listTemplateObject(m_list, 0, 3));
        ASSERT_NE(first, nullptr);
        const int width = first->width();
        kit::listScrollToRow(m_list, c.row);
        kit::processEvents();
        const kit::Handle cell = kit::listTemplateObject(m_list, c.row, 3);
        const auto* button = qobject_cast<const QAbstractButton*>(kit::detail::reg().widget(cell));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), c.widest) << "cut to fit";
        EXPECT_EQ(kit::toolTip(cell), "");
        EXPECT_EQ(button->width(), width) << "the column changed width while scrolling";
    }
}

// Column places in a list of `width` from its template: columns never overlap and the last one
// ends at the list's edge while their floors fit; past that every column keeps its floor (a
// column that must stay whole its minimum) and the row runs past the edge, to scroll sideways.
TEST(KitListColumns, EveryColumnLiesInsideTheListAtAnyWidth) {
    using kd::kit::detail::ColumnSpec;
    const auto fixed = [](int px) { return ColumnSpec{ColumnSpec::Fixed, px, 1, 0}; };
    const auto whole = [](int px, int minimum) {
        return ColumnSpec{ColumnSpec::Fixed, px, 1, minimum};
    };
    const ColumnSpec buttons{ColumnSpec::Fill, 0, 1, 90};
    std::vector<ColumnSpec> few = {fixed(40), fixed(120), fixed(80), buttons};
    // A card-key list: fifteen columns, far more than 760 px hold at their floors.
    std::vector<ColumnSpec> many(14, fixed(90));
    many.push_back(fixed(100));
    std::vector<ColumnSpec> manyWithButtons(14, fixed(90));
    manyWithButtons.push_back(buttons);
    // Dates that need 130 px between keys that may shrink.
    std::vector<ColumnSpec> dates = {fixed(200), whole(100, 130), fixed(200), whole(90, 130),
                                     buttons};
    struct Case {
        const char* what;
        const std::vector<ColumnSpec>& specs;
        int width;
        bool fits;
    };
    for (const Case& c :
         {Case{"few, wide", few, 1200, true}, Case{"few, narrow", few, 300, true},
          Case{"many, wide", many, 1600, true}, Case{"many, narrow", many, 760, false},
          Case{"many with buttons, narrow", manyWithButtons, 760, false},
          Case{"dates, wide", dates, 1000, true}, Case{"dates, narrow", dates, 560, true},
          Case{"dates, too narrow", dates, 400, false}}) {
        const int left = 5;
        const int spacing = 4;
        const std::vector<kd::kit::detail::ColumnPlace> places =
            kd::kit::detail::placeColumns(c.specs, left, c.width, spacing);
        ASSERT_EQ(places.size(), c.specs.size()) << c.what;
        int x = left;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const ColumnSpec& s = c.specs[i];
            EXPECT_EQ(places[i].x, x) << c.what << " column " << i;
            const int floor = s.mode == ColumnSpec::Fill
                                  ? s.minimum
                                  : std::min(std::max(s.px, s.minimum), std::max(s.minimum, 48));
            EXPECT_GE(places[i].width, floor) << c.what << " column " << i;
            x = places[i].x + places[i].width + spacing;
        }
        const int end = places.back().x + places.back().width;
        if (c.fits) {
            EXPECT_EQ(end, left + c.width) << c.what;
        } else {
            EXPECT_GT(end, left + c.width) << c.what;
        }
    }
}

namespace {

// What the screen shows of the list now, and what a fresh paint of it draws.
QImage shownFrame(QWidget* viewport) {
    return kd::testing::shownOnScreen(viewport);
}
QImage freshFrame(QWidget* viewport) {
    return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
::testing::AssertionResult showsAFreshFrame(QWidget* viewport) {
    const QImage shown = shownFrame(viewport);
    const QImage fresh = freshFrame(viewport);
    if (shown.size() != fresh.size()) {
        return ::testing::AssertionFailure() << "the frame on screen has another size";
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "the screen shows #" << std::hex << shown.pixel(x, y) << " at "
                       << std::dec << x << "," << y << " where a fresh paint draws #" << std::hex
                       << fresh.pixel(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// After every way of scrolling, the rows built are exactly those in sight, each in its place
// with its own texts (a long one cut, whole in its tooltip), and the screen shows what a fresh
// paint of the list shows: rows moved with their pixels leave nothing stale behind.
TEST_F(KitList, ScrollingShowsEveryRowInSightInItsPlaceWithItsTexts) {
    fill(60);
    kit::processEvents();
    QAbstractScrollArea* list = area();
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    const int pitch = 40;
    const int lines = QApplication::wheelScrollLines();
    const auto wheel = [this](int delta) {
        return [this, delta] { kit::sendInput(m_list, kit::Event::MouseWheel, delta); };
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<int()> top;  // where the bar is after it
    };
    const Step steps[] = {
        {"a notch down", wheel(-120), [&] { return lines * pitch; }},
        {"another notch down", wheel(-120), [&] { return 2 * lines * pitch; }},
        {"a notch up", wheel(120), [&] { return lines * pitch; }},
        {"by the bar, between rows", [&] { bar->setValue(130); }, [] { return 130; }},
        {"to the end", [this] { kit::listScrollToRow(m_list, 59); },
         [&] { return bar->maximum(); }},
        {"a notch up from the end", wheel(120), [&] { return bar->maximum() - lines * pitch; }},
        {"back to the start", [this] { kit::listScrollToRow(m_list, 0); }, [] { return 0; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        kit::processEvents();
        const int top = bar->value();
        ASSERT_EQ(top, step.top());
        const int height = list->viewport()->height();
        std::vector<int> inSight;
        for (int r = top / pitch; r <= std::min(59, (top + height - 1) / pitch); ++r) {
            inSight.push_back(r);
        }
        ASSERT_EQ(kit::listBuiltRows(m_list), inSight);
        for (const int r : inSight) {
            SCOPED_TRACE("row " + std::to_string(r));
            QWidget* row = rowWidget(r);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->isVisible());
            EXPECT_EQ(row->y(), r * pitch - top);
            EXPECT_EQ(kit::text(kit::listTemplateObject(m_list, r, 2)), std::to_string(r));
            const kit::Handle name = kit::listTemplateObject(m_list, r, 3);
            EXPECT_EQ(kit::text(name), nameOf(r));
            const bool longName = nameOf(r).size() > 40;
            EXPECT_EQ(kit::toolTip(name), longName ? nameOf(r) : "");
            const QString shown =
                qobject_cast<QAbstractButton*>(kit::detail::reg().widget(name))->text();
            EXPECT_EQ(shown.endsWith(QStringLiteral("…")), longName) << shown.toStdString();
        }
        EXPECT_TRUE(showsAFreshFrame(list->viewport()));
    }
    // Refilled with fewer rows after a scroll: below them the list's own white, no stale rows.
    bar->setValue(bar->maximum());
    kit::processEvents();
    fill(3);
    kit::processEvents();
    ASSERT_EQ(kit::listBuiltRows(m_list), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(showsAFreshFrame(list->viewport()));
    const QImage shown = shownFrame(list->viewport());
    EXPECT_EQ(shown.pixel(10, shown.height() - 10), qRgb(255, 255, 255));
}

// What the viewport draws itself goes with what it stands for: the empty list's text when a
// row comes (without a refill), and a redraw of the list paints its rows again.
TEST_F(KitList, TheEmptyTextGoesWithTheFirstRowAndARedrawPaintsTheRows) {
    kit::listDeleteAllRows(m_list);
    kit::processEvents();
    QWidget* viewport = area()->viewport();
    const QImage empty = shownFrame(viewport);
    kit::listSetCell(m_list, kit::listAddRow(m_list), 0, "1");
    kit::processEvents();                  // the row is built
    QCoreApplication::sendPostedEvents();  // and every paint it asked for is done
    EXPECT_NE(shownFrame(viewport), empty);
    EXPECT_TRUE(showsAFreshFrame(viewport));

    kd::testing::PaintCounter paints;
    rowWidget(0)->installEventFilter(&paints);
    kit::redraw(m_list);
    kit::processEvents();
    EXPECT_GE(paints.count, 1);
}

// The row under the pointer is the one that shows it: after a notch moves other rows under a
// pointer that stood still, the highlight goes with the pointer, not with the row it was on.
TEST_F(KitList, TheHighlightStaysUnderThePointerWhileTheWheelTurns) {
    fill(60);
    kit::processEvents();
    QWidget* viewport = area()->viewport();
    const QPoint pointer(100, 2 * 40 + 20);  // over the third row in sight
    QTest::mouseMove(viewport, pointer);
    kit::processEvents();
    const auto underPointer = [&] {
        std::vector<int> rows;
        for (const int r : kit::listBuiltRows(m_list)) {
            if (rowWidget(r)->underMouse()) {
                rows.push_back(r);
            }
        }
        return rows;
    };
    ASSERT_EQ(underPointer(), std::vector<int>{2});
    const int lines = QApplication::wheelScrollLines();
    for (const int delta : {-120, -120, 120}) {
        QWheelEvent notch(QPointF(pointer), viewport->mapToGlobal(QPointF(pointer)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &notch);
        kit::processEvents();
        const int top = area()->verticalScrollBar()->value() / 40;
        EXPECT_EQ(underPointer(), std::vector<int>{top + 2}) << "after " << delta;
        EXPECT_TRUE(showsAFreshFrame(viewport)) << "after " << delta;
        EXPECT_EQ(top % lines, 0);
    }
}

// A row holding the focus that goes leaves the focus on its record's control when the list is
// filled anew and the record is still there, wherever it now stands; otherwise (the record gone,
// the row scrolled out of sight) on the list, never on whatever follows it in the window nor on
// the row widget now bound to another record. Without a key column the whole row is the record.
TEST_F(KitList, TheFocusOfARowThatGoesFollowsItsRecordOrStaysOnTheList) {
    QAbstractScrollArea* list = area();
    list->setFocusPolicy(Qt::StrongFocus);
    const struct {
        const char* what;
        int keyColumn;
        std::function<void()> act;
        int recordRow;  // where the focused record's control is afterwards; -1: the list
    } cases[] = {
        {"filled anew, the record now last", 0, [this] { fillReversed(30); }, 29},
        {"filled anew, the record where it was", 0, [this] { fill(30); }, 0},
        {"filled anew without the record", 0, [this] { fill(30, 100); }, -1},
        {"scrolled away", 0, [this] { kit::listScrollToRow(m_list, 29); }, -1},
        {"no key column, the same rows again", -1, [this] { fill(30); }, 0},
        {"no key column, the rows turned round", -1, [this] { fillReversed(30); }, 29},
        {"no key column, the row changed", -1, [this] { fill(30, 0, "renamed"); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::listSetKeyColumn(m_list, c.keyColumn);
        fill(30);
        kit::listScrollToRow(m_list, 0);
        kit::processEvents();
        kit::setFocus(kit::listTemplateObject(m_list, 0, 102));
        ASSERT_NE(list->window()->focusWidget(), list);
        c.act();
        kit::processEvents();
        if (c.recordRow < 0) {
            EXPECT_EQ(list->window()->focusWidget(), list);
            continue;
        }
        const kit::Handle control = kit::listTemplateObject(m_list, c.recordRow, 102);
        ASSERT_NE(control, 0) << "the record's row is built";
        ASSERT_EQ(kit::listCell(m_list, c.recordRow, 0), "0");
        EXPECT_EQ(list->window()->focusWidget(), kit::detail::reg().widget(control));
        EXPECT_TRUE(wholeInSight(control));
    }
}

// A question or window opened from a row gives the focus back to the row's record when it
// closes, after the list was filled anew behind it: to the record's control wherever the record
// now stands (scrolled into sight), or to the list when the record has gone.
TEST_F(KitList, AScopeOpenedFromARowGivesTheFocusBackToItsRecord) {
    area()->setFocusPolicy(Qt::StrongFocus);
    QWidget* window = kit::detail::reg().widget(m_win);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    kit::listSetKeyColumn(m_list, 0);
    const struct {
        const char* what;
        std::function<void()> refill;
        int recordRow;  // -1: the list
    } cases[] = {
        {"moved down a row: the row widget shows another record", [this] { fill(30, 0, "", true); },
         1},
        {"turned round: the record out of sight", [this] { fillReversed(30); }, 29},
        {"the record gone", [this] { fill(30, 100); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(30);
        kit::listScrollToRow(m_list, 0);
        kit::processEvents();
        const kit::Handle opener = kit::listTemplateObject(m_list, 0, 102);
        kit::setFocus(opener);
        const kit::Handle layer = kit::loadLayoutFromText(
            "<layout name=\"ktAsk\"><element name=\"box\" width=\"200\" height=\"80\">"
            "<button name=\"ok\" text=\"OK\"/></element></layout>",
            m_win);
        ASSERT_NE(layer, 0);
        kit::setModal(layer, true);
        ASSERT_EQ(QApplication::focusWidget(), kit::detail::reg().widget(kit::byName("@ktAsk:ok")));
        c.refill();
        kit::processEvents();
        kit::destroy(layer);
        kit::processEvents();
        if (c.recordRow < 0) {
            EXPECT_EQ(QApplication::focusWidget(), area());
            continue;
        }
        const kit::Handle control = kit::listTemplateObject(m_list, c.recordRow, 102);
        ASSERT_NE(control, 0);
        ASSERT_EQ(kit::listCell(m_list, c.recordRow, 0), "0");
        EXPECT_EQ(QApplication::focusWidget(), kit::detail::reg().widget(control));
        EXPECT_TRUE(wholeInSight(control));
    }
}

// Only the rows in sight are built, yet Tab walks every row of the list, top to bottom, from
// the control before the list to the one after it, and Shift+Tab the same way back: each row's
// control that Tab reaches is scrolled wholly into sight, down, up and sideways.
TEST_F(KitList, TabWalksEveryRowInOrderAndEachStopShowsWhole) {
    // The names' column kept whole (each name shows all of its first 64 characters): wider than
    // a narrow list.
    std::string wholeNames = kTemplate;
    wholeNames.replace(wholeNames.find("bind=\"name\""), 11, "bind=\"name\" column=\"whole\"");
    const std::string wide = (m_dir.path() + "/ktWideTemp.xml").toStdString();
    QFile f(QString::fromStdString(wide));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wholeNames.c_str());
    f.close();
    const struct {
        const char* what;
        int width;
        std::string templatePath;
    } sizes[] = {{"rows below the list's edge", 600, m_template},
                 {"columns beyond its right edge too", 300, wide}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.what);
        const kit::Handle win = kit::loadLayoutFromText(
            "<layout name=\"ktTabWin\"><window width=\"" + std::to_string(size.width) +
                "\" height=\"300\"><vbox><button name=\"before\" text=\"before\"/>"
                "<list name=\"list\" height=\"200\"/><button name=\"after\" "
                "text=\"after\"/></vbox></window></layout>",
            0);
        ASSERT_NE(win, 0);
        kit::showWindow(win);
        QWidget* window = kit::detail::reg().widget(win);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const kit::Handle list = kit::byName("@ktTabWin:list");
        auto* view = qobject_cast<QAbstractScrollArea*>(kit::detail::reg().widget(list));
        kit::listSetItemTemplate(list, size.templatePath);
        kit::listSetRowHeight(list, 40);
        kit::listSetColumns(list, {"id", "name", "dele"});
        kit::listDeleteAllRows(list);
        for (int r = 0; r < 20; ++r) {
            const int i = kit::listAddRow(list);
            kit::listSetCell(list, i, 0, std::to_string(r));
            kit::listSetCell(list, i, 1, nameOf(r));
            kit::listSetCell(list, i, 2, r % 2 ? "删除" : "");
        }
        kit::processEvents();
        ASSERT_LT(kit::listBuiltRows(list).size(), 10u) << "some rows are out of sight";
        if (size.templatePath == wide) {
            ASSERT_GT(view->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
        }
        // Every row's stops: its tick box and its two links.
        const auto stopsOf = [](int row) {
            std::vector<std::string> stops;
            for (const int id : {1, 101, 102}) {
                stops.push_back(std::to_string(row) + "/" + std::to_string(id));
            }
            return stops;
        };
        std::vector<std::string> rows;
        for (int r = 0; r < 20; ++r) {
            const std::vector<std::string> stops = stopsOf(r);
            rows.insert(rows.end(), stops.begin(), stops.end());
        }
        // The stops Tab (Shift+Tab) reaches from `from` to `to`; a row's control is named
        // "row/id" and must show whole in the list's viewport.
        const auto walk = [&](const char* from, const char* to, bool back) {
            kit::setFocus(kit::byName(std::string("@ktTabWin:") + from));
            std::vector<std::string> stops;
            for (int i = 0; i < 200; ++i) {
                QWidget* focus = QApplication::focusWidget();
                const kit::Handle h = kit::detail::reg().handleOf(focus);
                const int row = kit::listRowOf(list, h);
                if (row >= 0) {
                    const auto* rec = kit::detail::reg().find(h);
                    stops.push_back(std::to_string(row) + "/" + std::to_string(rec->id));
                    const QRect at(focus->mapTo(view->viewport(), QPoint(0, 0)), focus->size());
                    EXPECT_TRUE(view->viewport()->rect().contains(at)) << stops.back();
                } else {
                    stops.push_back(kit::name(h).empty() ? "list" : kit::name(h));
                }
                if (kit::name(h) == to) {
                    break;
                }
                QTest::keyClick(focus, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            }
            return stops;
        };
        std::vector<std::string> forward = {"before", "list"};
        forward.insert(forward.end(), rows.begin(), rows.end());
        forward.push_back("after");
        std::vector<std::string> backward(forward.rbegin(), forward.rend());
        backward.pop_back();  // Shift+Tab ends on the list's first stop before "before"
        backward.push_back("before");
        view->setFocusPolicy(Qt::StrongFocus);
        EXPECT_EQ(walk("before", "after", false), forward) << "from the top";
        EXPECT_EQ(walk("after", "before", true), backward) << "back from the bottom";
        kit::listScrollToRow(list, 9);
        kit::processEvents();
        EXPECT_EQ(walk("before", "after", false), forward) << "scrolled to the middle";
        kit::destroy(win);
        kit::processEvents();
    }
}

// A row's cells paint themselves: a colour a page gives a cell shows in its text, and a row
// bound again to another table row shows its cells in the kit's own colour again.
TEST_F(KitList, ACellsOwnColourShowsUntilItsRowIsBoundAgain) {
    fill(3);
    kit::processEvents();
    const auto redIn = [this](int row) {
        QWidget* cell = kit::detail::reg().widget(kit::listTemplateObject(m_list, row, 2));
        const QImage look = cell->grab().toImage();
        int red = 0;
        for (int y = 0; y < look.height(); ++y) {
            for (int x = 0; x < look.width(); ++x) {
                const QColor c = look.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        return red;
    };
    EXPECT_EQ(redIn(1), 0);
    kit::setTextColor(kit::listTemplateObject(m_list, 1, 2), 0xFFE00000);
    EXPECT_GT(redIn(1), 0);
    // Its style is the kit's: no sheet of its own was needed for a colour.
    EXPECT_TRUE(
        kit::detail::reg().widget(kit::listTemplateObject(m_list, 1, 2))->styleSheet().isEmpty());
    fill(3);  // every row bound again, its widgets reused
    kit::processEvents();
    EXPECT_EQ(redIn(1), 0);
}

// A row's cell acts as the kit's buttons do: a click, Space and Enter on it (focused) press it
// once, a held Enter once too, and none of them flips its checked look (the page sets that).
TEST_F(KitList, ARowsCellIsPressedByAClickSpaceAndEnterWithoutFlippingItsLook) {
    fill(3);
    kit::processEvents();
    QWidget* window = kit::detail::reg().widget(m_win);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const kit::Handle cell = kit::listTemplateObject(m_list, 1, 2);
    QWidget* widget = kit::detail::reg().widget(cell);
    ASSERT_NE(widget, nullptr);
    int clicks = 0;
    kit::onEvent(cell, kit::Event::ButtonClick, [&clicks](kit::EventArgs&) { ++clicks; });
    const auto key = [](Qt::Key k) {
        return [k] { QTest::keyClick(QApplication::focusWidget(), k); };
    };
    const struct {
        const char* what;
        std::function<void()> press;
    } cases[] = {
        {"a click", [widget] { QTest::mouseClick(widget, Qt::LeftButton); }},
        {"Space", key(Qt::Key_Space)},
        {"Enter", key(Qt::Key_Enter)},
        {"Return", key(Qt::Key_Return)},
        {"a held Return",
         [] {
             QWidget* focus = QApplication::focusWidget();
             QTest::keyPress(focus, Qt::Key_Return);
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
             QApplication::sendEvent(focus, &repeat);
             QTest::keyRelease(focus, Qt::Key_Return);
         }},
    };
    for (const bool checked : {false, true}) {
        for (const auto& c : cases) {
            kit::setChecked(cell, checked);
            kit::setFocus(cell);
            ASSERT_EQ(QApplication::focusWidget(), widget) << c.what;
            clicks = 0;
            c.press();
            EXPECT_EQ(clicks, 1) << c.what << (checked ? ", checked" : "");
            EXPECT_EQ(kit::isChecked(cell), checked) << c.what;
        }
    }
}

// A row's cell is bound before the list gives it its column's width: its text is cut once, at
// that width (a cut worked out at the template's width was thrown away as the row was placed),
// and again only when its width changes. Every cell shows the cut of its own text. (Rows fewer
// than the list shows: no scroll bar comes or goes and changes the widths between the steps.)
TEST_F(KitList, ARowsCellsAreCutOnceAtTheirColumnsWidth) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int cuts;  // two cells a row elide: id and name
    };
    const Step steps[] = {
        {"a first fill: new rows", [this] { fill(5); }, 2 * 5},
        {"a refill: every row bound again where it stands", [this] { fill(5); }, 2 * 5},
        {"more rows: those waiting in the pool and new ones", [this] { fill(8); }, 2 * 8},
        {"a narrower window: only the name column's width changes",
         [this] { kit::setSize(m_win, 500, 420); }, 8},
        {"a cell set anew: its row bound again",
         [this] { kit::listSetCell(m_list, 1, 1, nameOf(3)); }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const long long before = kit::detail::cutsWorkedOut();
        step.act();
        kit::processEvents();
        kit::processEvents();
        EXPECT_EQ(kit::detail::cutsWorkedOut() - before, step.cuts);
        for (const int r : kit::listBuiltRows(m_list)) {
            for (const int id : {2, 3}) {
                SCOPED_TRACE("row " + std::to_string(r) + " cell " + std::to_string(id));
                const kit::Handle cell = kit::listTemplateObject(m_list, r, id);
                auto* button = qobject_cast<QAbstractButton*>(kit::detail::reg().widget(cell));
                ASSERT_NE(button, nullptr);
                const QString whole = QString::fromStdString(kit::text(cell));
                const int room = dynamic_cast<kit::detail::ButtonLook*>(button)->textRoom();
                const QString cut = button->fontMetrics().elidedText(whole, Qt::ElideRight, room);
                EXPECT_EQ(button->text(), cut);
                EXPECT_EQ(kit::toolTip(cell), cut == whole ? "" : whole.toStdString());
            }
        }
    }
}
