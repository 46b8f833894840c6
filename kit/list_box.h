#pragma once
// The list box: a table of texts shown through an item template, one row element per visible
// row. Row elements are built lazily and their widgets are recycled; every build registers
// them under new handles, so handles of a dropped row are never live again.

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/builder.h"
#include "kit/layout_node.h"
#include "kit/list_columns.h"
#include "kit/spares.h"

namespace kd::kit::detail {

class KitListBox final : public QAbstractScrollArea {
public:
    explicit KitListBox(QWidget* parent = nullptr);
    ~KitListBox() override;

    void setTemplatePath(const QString& path);
    // Template elements (by id) that elide their text within `widest` pixels in every row.
    void setElidedButtons(std::vector<int> ids, int widest);
    void setRowHeight(int h);
    void setRowSpace(int s);
    int rowHeight() const { return m_rowHeight; }

    void setColumns(const std::vector<std::string>& columns);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    int addRow();
    void setCell(int row, int column, std::string text);
    std::string cell(int row, int column) const;
    // The whole text of the table cell an element of a row shows cut (see bindTexts); none
    // when the element shows its text whole.
    static std::optional<std::string> cutCellText(const QWidget* element);
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    void deleteAllRows();
    void setRowData(int row, std::int64_t value);
    std::int64_t rowData(int row) const;

    Handle templateObject(int row, int id);
    int rowOf(Handle element);
    void refresh();
    std::vector<int> builtRows();
    void scrollToRow(int row);
    // Builds the rows that are due now (after table changes or scrolling).
    void ensureBuilt();
    // The header row whose cells take the rows' column positions.
    void setHeader(QWidget* headerRow);
    // A list in a prepared tree: set up as its list was, with the wish's rows waiting in the
    // pool (hidden, unregistered, polished) for the first fill. Makes rows a few elements at a
    // time while goOn() says so; true once the pool holds them all.
    bool prepareRows(const RowWish& wish, const std::function<bool()>& goOn);
    // A list whose tree was left, on its way out: deletes one of its rows (a whole row), so that
    // the list goes in pieces an idle step can hold; false once no row is left. From the first
    // call on it builds no row again.
    bool deleteARow();

    // The column whose text tells the list's records apart (-1, or none such: the whole row).
    void setKeyColumn(int column);
    // A row's control as the record it belongs to and its element in the row. Row widgets are
    // bound to other records as the list scrolls or reloads: what is kept of a control (the
    // focus, a window's opener) is kept as its record's.
    struct RecordPlace {
        std::string record;
        std::size_t element = 0;
    };
    // The list whose row in sight holds w as one of its controls; nullptr when none does.
    static KitListBox* ofRowControl(const QWidget* w);
    // Where w stands; none when w is not a control of a row of this list in sight, or when its
    // row has no record key.
    std::optional<RecordPlace> recordPlaceOf(const QWidget* w) const;
    // The control at `place` in its record's row, built and wholly in sight; nullptr when the
    // record is no longer in the list.
    QWidget* controlAt(const RecordPlace& place);
    // Tab inside the rows: the stop after (before) `from`, a control of a row, in the page's
    // rows whether they are in sight or not; the row it lies in is built and scrolled into
    // sight. Nullptr past the last row (before the first).
    QWidget* nextRowStop(const QWidget* from, bool forward);
    // The first stop of the rows (forward) or their last, brought into sight.
    QWidget* edgeRowStop(bool forward);
    // Scrolls (as little as it can) until the row's control shows whole, sideways too.
    void bringIntoSight(const QWidget* control);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct RowInstance {
        std::vector<BuiltElement> elems;
        int row = -1;
        // The column places and height its cells were placed at since it was last bound;
        // empty when they must be placed (and their cut texts marked) again.
        std::vector<ColumnPlace> placed;
        int placedHeight = 0;
        // Its eliding cells bound since, not cut yet: they are cut at their column's width.
        std::vector<QWidget*> uncut;
        // The key of the record it was last bound to: what it shows, also once the table
        // holds other rows and it waits for its next binding.
        std::string record;
    };
    // The record key of a row of the table ("" when its key cell is empty: no record).
    std::string recordOf(int row) const;
    RowInstance* instanceOf(const QWidget* w) const;
    RowInstance* activeRow(int row) const;
    // Scrolls (as little as it can) until the row shows whole, and builds what comes in sight.
    void showRow(int row);
    // The first (last) stop of the first row from `row` on (back) that has one, in sight.
    QWidget* stopFrom(int row, bool forward);
    void schedule();
    void layoutRows();
    void updateScrollRange();
    void followPointer();
    // A row on its way to the pool.
    struct RowBuild {
        std::unique_ptr<RowInstance> inst;
        BuildContext ctx;
        std::unique_ptr<TreeBuild> walk;
        bool made = false;
        std::vector<QPointer<QWidget>> unpolished;
    };
    std::unique_ptr<RowInstance> takeInstance();
    std::unique_ptr<RowInstance> buildInstance();
    void startRow(RowBuild& b);
    void markRow(RowInstance& inst);
    void release(std::unique_ptr<RowInstance> inst);
    void bind(RowInstance& inst, int row, bool fresh);
    // placedNext: the row is placed in this pass (its eliding cells are cut then, once).
    void bindTexts(RowInstance& inst, int row, bool placedNext);
    Handle selfHandle() const;
    void dropAllInstances();
    // Column positions for the viewport's width (and the widest cells of the built rows).
    std::vector<ColumnPlace> columnPlaces() const;
    // The width a column needs to show its caption whole, every row's text of a column that
    // must stay whole (column="whole": dates, amounts, counts, states), and the first
    // kLeadCharacters of every row's text of a column that rows are told apart by
    // (column="lead": keys, accounts, order numbers, card types).
    int neededWidth(std::size_t column) const;
    void placeCells(QWidget* row, const std::vector<QWidget*>& cells,
                    const std::vector<ColumnPlace>& places, int height, bool header,
                    const std::vector<QWidget*>& uncut = {}) const;
    static std::vector<QWidget*> rowCells(const RowInstance& inst);

    std::shared_ptr<const LayoutDoc> m_template;
    QString m_templatePath;
    const Node* m_rowNode = nullptr;
    std::vector<ColumnSpec> m_specs;  // one per cell of the template's row
    std::vector<int> m_elidedIds;
    int m_elidedWidest = 0;
    QMargins m_rowMargins;
    int m_rowSpacing = 0;
    QPointer<QWidget> m_header;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::string>> m_cells;
    std::vector<std::int64_t> m_data;
    // What the texts of each template cell's column need in every row (-1: not measured since
    // the table changed), in m_textFont; emptied when the table changes.
    mutable std::vector<int> m_textNeeds;
    mutable QFont m_textFont;
    std::vector<std::unique_ptr<RowInstance>> m_active;  // sorted by row
    std::vector<std::unique_ptr<RowInstance>> m_pool;
    std::unique_ptr<RowBuild> m_rowBuild;
    int m_keyColumn = -1;
    int m_rowHeight = 40;
    int m_rowSpace = 0;
    bool m_dirty = true;  // every built row must be bound again
    bool m_due = false;   // a build pass is pending
    bool m_scheduled = false;
    bool m_building = false;
    bool m_filled = false;   // the table has been filled (or emptied) at least once
    bool m_leaving = false;  // being deleted a row at a time (see deleteARow)
};

}  // namespace kd::kit::detail
