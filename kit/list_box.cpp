#include "kit/list_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "kit/dynamic_property.h"
#include "kit/elide.h"
#include "kit/kit_button.h"
#include "kit/modal_guard.h"
#include "kit/text_widths.h"

namespace kd::kit::detail {
namespace {

// A button in a cell's place that does not elide itself (cells do, see applyElide) carries its
// whole text as its tooltip when it does not fit.
// A cell's width in the template is its column's: the list widens or narrows it with the column,
// so the template's fixed width must not hold it (the tick box keeps its own size).
void freeWidth(QWidget* cell) {
    if (!hasDynamicProperty(cell, "kdFixedWidth") ||
        cell->property("class").toString().contains(QLatin1String("tick"))) {
        return;
    }
    cell->setProperty("kdFixedWidth", QVariant());
    cell->setMinimumWidth(0);
    cell->setMaximumWidth(QWIDGETSIZE_MAX);
}

bool hasClass(const Node& n, QLatin1String cls) {
    return qs(n.attr("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(cls);
}

void markElided(QWidget* cell) {
    auto* button = qobject_cast<QAbstractButton*>(cell);
    if (button == nullptr || button->text().isEmpty() || isElided(cell)) {
        return;
    }
    const bool ours = dynamicProperty(cell, "kdElidedTip").toBool();
    const QVariant whole = dynamicProperty(cell, "kdWholeText");
    const QString text = whole.isValid() ? whole.toString() : button->text();
    const int room = cell->width() - 10;  // the cell's own text margins
    if (whole.isValid() || button->fontMetrics().horizontalAdvance(button->text()) > room) {
        constexpr int kTipLimit = 1000;
        cell->setToolTip(text.size() > kTipLimit ? text.left(kTipLimit) + QStringLiteral("…")
                                                 : text);
        cell->setProperty("kdElidedTip", true);
    } else if (ours) {
        cell->setToolTip(QString());
        cell->setProperty("kdElidedTip", false);
    }
}

}  // namespace

KitListBox::KitListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Sideways only when the columns that must stay whole do not fit.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_StyledBackground, true);
    // Opaque, so that a scroll moves the pixels already drawn (see scrollContentsBy); the
    // viewport paints its own background (paintEvent).
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

KitListBox::~KitListBox() = default;

Handle KitListBox::selfHandle() const {
    return reg().handleOf(this);
}

void KitListBox::setTemplatePath(const QString& path) {
    std::shared_ptr<const LayoutDoc> doc = layoutFile(path);
    if (doc != nullptr && doc == m_template && m_active.empty()) {
        // The rows waiting in the pool are of this template already (a prepared list).
        m_dirty = true;
        schedule();
        return;
    }
    dropAllInstances();
    m_template = std::move(doc);
    m_templatePath = path;
    m_rowNode = nullptr;
    if (m_template) {
        for (const Node& c : m_template->root.children) {
            if (c.tag != "item") {
                m_rowNode = &c;
                break;
            }
        }
        if (m_template->root.tag != "layout") {
            m_rowNode = &m_template->root;
        }
    }
    m_specs.clear();
    if (m_rowNode != nullptr) {
        for (const Node& cell : m_rowNode->children) {
            m_specs.push_back(columnSpecOf(cell));
        }
        m_rowMargins = boxMarginsOf(*m_rowNode);
        m_rowSpacing = boxSpacingOf(*m_rowNode);
    }
    m_dirty = true;
    schedule();
}

void KitListBox::setElidedButtons(std::vector<int> ids, int widest) {
    if (ids == m_elidedIds && widest == m_elidedWidest && m_active.empty()) {
        m_dirty = true;  // the pool's rows elide these already
        schedule();
        return;
    }
    m_elidedIds = std::move(ids);
    m_elidedWidest = widest;
    // Rows built before keep their widgets: build them anew.
    dropAllInstances();
    m_dirty = true;
    schedule();
}

void KitListBox::setRowHeight(int h) {
    m_rowHeight = h > 0 ? h : 40;
    schedule();
}

void KitListBox::setRowSpace(int s) {
    m_rowSpace = std::max(0, s);
    schedule();
}

void KitListBox::setColumns(const std::vector<std::string>& columns) {
    m_columns = columns;
    m_cells.clear();
    m_data.clear();
    m_textNeeds.clear();
    m_dirty = true;
    schedule();
}

int KitListBox::addRow() {
    if (m_cells.empty()) {
        viewport()->update();  // the empty list's text goes
    }
    m_cells.emplace_back(m_columns.size());
    m_data.push_back(0);
    m_textNeeds.clear();
    schedule();
    return static_cast<int>(m_cells.size()) - 1;
}

void KitListBox::setCell(int row, int column, std::string text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return;
    }
    m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = std::move(text);
    m_textNeeds.clear();
    if (m_dirty) {
        return;
    }
    for (auto& inst : m_active) {
        if (inst->row == row) {
            bindTexts(*inst, row, false);
            inst->placed.clear();
        }
    }
}

std::string KitListBox::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return {};
    }
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void KitListBox::deleteAllRows() {
    m_filled = true;
    viewport()->update();
    m_cells.clear();
    m_data.clear();
    m_textNeeds.clear();
    m_dirty = true;
    schedule();
}

void KitListBox::setRowData(int row, std::int64_t value) {
    if (row >= 0 && row < rowCount()) {
        m_data[static_cast<size_t>(row)] = value;
    }
}

std::int64_t KitListBox::rowData(int row) const {
    return row >= 0 && row < rowCount() ? m_data[static_cast<size_t>(row)] : 0;
}

Handle KitListBox::templateObject(int row, int id) {
    ensureBuilt();
    for (auto& inst : m_active) {
        if (inst->row != row) {
            continue;
        }
        for (const BuiltElement& e : inst->elems) {
            const ElementRec* r = rec(e.handle);
            if (r != nullptr && r->id == id) {
                return e.handle;
            }
        }
    }
    return 0;
}

int KitListBox::rowOf(Handle element) {
    ensureBuilt();
    const Handle self = selfHandle();
    Handle h = element;
    while (h != 0) {
        const ElementRec* r = rec(h);
        if (r == nullptr) {
            return -1;
        }
        if (r->parent == self) {
            for (auto& inst : m_active) {
                if (!inst->elems.empty() && inst->elems.front().handle == h) {
                    return inst->row;
                }
            }
            return -1;
        }
        h = r->parent;
    }
    return -1;
}

void KitListBox::refresh() {
    m_dirty = true;
    m_due = true;
    ensureBuilt();
}

std::vector<int> KitListBox::builtRows() {
    ensureBuilt();
    std::vector<int> rows;
    for (auto& inst : m_active) {
        rows.push_back(inst->row);
    }
    return rows;
}

void KitListBox::scrollToRow(int row) {
    ensureBuilt();
    verticalScrollBar()->setValue(std::max(0, row) * (m_rowHeight + m_rowSpace));
    ensureBuilt();
}

void KitListBox::schedule() {
    m_due = true;
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        ensureBuilt();
    });
}

void KitListBox::ensureBuilt() {
    if (m_due && !m_building && !m_leaving) {
        layoutRows();
    }
}

void KitListBox::updateScrollRange() {
    const int pitch = m_rowHeight + m_rowSpace;
    const int total = rowCount() * pitch;
    QScrollBar* bar = verticalScrollBar();
    const int view = viewport()->height();
    bar->setRange(0, std::max(0, total - view));
    bar->setPageStep(std::max(1, view));
    // A wheel notch moves as far as in Qt's own views: wheelScrollLines() rows.
    bar->setSingleStep(std::max(1, pitch));
}

std::unique_ptr<KitListBox::RowInstance> KitListBox::takeInstance() {
    if (!m_pool.empty()) {
        auto inst = std::move(m_pool.back());
        m_pool.pop_back();
        return inst;
    }
    return buildInstance();
}

// A row's context: its template, built hidden and unnamed into this list's viewport (also while
// the list itself waits unregistered in a prepared tree).
void KitListBox::startRow(RowBuild& b) {
    b.inst = std::make_unique<RowInstance>();
    b.ctx.baseDir = m_template->baseDir;
    b.ctx.registerNames = false;
    b.ctx.built = &b.inst->elems;
    b.ctx.doc = m_template;
    b.ctx.hiddenRoot = true;
    // Its cells and links are made as cells that paint themselves (a row of push buttons cost
    // twice as much to make); one with a style of its own stays a push button the style sheet
    // draws.
    b.ctx.makeWidget = [](Kind kind, const Node& n, QWidget* host) -> QWidget* {
        if (kind != Kind::Button || !n.attr("style").empty()) {
            return nullptr;
        }
        if (hasClass(n, QLatin1String("cell"))) {
            return new KitCell(host);
        }
        if (hasClass(n, QLatin1String("link"))) {
            auto* link = new KitCell(host);
            link->setPaint(ButtonLook::Paint::Link);
            return link;
        }
        return nullptr;
    };
    b.walk = std::make_unique<TreeBuild>(*m_rowNode, selfHandle(), this, viewport(), b.ctx);
}

// A row whose elements are made: marked a row before its first polish, so that the style's row
// rules apply to it from the start.
void KitListBox::markRow(RowInstance& inst) {
    // Before any row is placed: a fill column's room is what its cells ask for.
    for (const BuiltElement& e : inst.elems) {
        // A row's tick boxes paint themselves (before their first polish), as its cells do.
        auto* button = dynamic_cast<KitButton*>(e.widget);
        if (button != nullptr && e.node->attr("style").empty() &&
            hasClass(*e.node, QLatin1String("tick"))) {
            button->setPaint(KitButton::Paint::Tick);
        }
        const std::string* id = e.node->find("id");
        if (e.kind == Kind::Button && id != nullptr &&
            std::find(m_elidedIds.begin(), m_elidedIds.end(), qs(*id).toInt()) !=
                m_elidedIds.end()) {
            makeEliding(e.widget);
            e.widget->setMaximumWidth(m_elidedWidest);
        }
    }
    QWidget* w = inst.elems.front().widget;
    w->setProperty("kdRow", true);
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setAttribute(Qt::WA_Hover, true);  // the row's :hover look needs hover events
    // The list places the cells itself (one set of column positions with the header).
    delete w->layout();
}

std::unique_ptr<KitListBox::RowInstance> KitListBox::buildInstance() {
    if (m_rowNode == nullptr || m_template == nullptr) {
        return std::make_unique<RowInstance>();
    }
    RowBuild b;
    startRow(b);
    b.walk->advance([] { return true; });
    if (b.walk->root() == 0 || b.inst->elems.empty()) {
        return std::make_unique<RowInstance>();
    }
    markRow(*b.inst);
    // Polished (its texts are measured in the style's font when bound); shown once placed.
    b.inst->elems.front().widget->ensurePolished();
    return std::move(b.inst);
}

bool KitListBox::prepareRows(const RowWish& wish, const std::function<bool()>& goOn) {
    if (m_leaving) {
        return true;
    }
    if (m_templatePath != wish.templatePath || m_template == nullptr) {
        setTemplatePath(wish.templatePath);
        setElidedButtons(wish.elidedIds, wish.elidedWidest);
        setRowHeight(wish.rowHeight);
        setRowSpace(wish.rowSpace);
    }
    if (m_rowNode == nullptr) {
        return true;  // no template: nothing to make
    }
    while (static_cast<int>(m_pool.size()) < wish.rows) {
        if (m_rowBuild == nullptr) {
            m_rowBuild = std::make_unique<RowBuild>();
            startRow(*m_rowBuild);
        }
        RowBuild& b = *m_rowBuild;
        if (!b.made) {
            b.made = b.walk->advance(goOn);
            if (!b.inst->elems.empty()) {
                holdPolish(b.inst->elems.front().widget);
            }
            if (!b.made) {
                return false;
            }
            if (b.inst->elems.empty()) {
                m_rowBuild.reset();
                return true;  // the template builds nothing
            }
            markRow(*b.inst);
            holdPolish(b.inst->elems.front().widget);
            for (const BuiltElement& e : b.inst->elems) {
                b.unpolished.emplace_back(e.widget);
            }
        }
        // Elements after their own elements: each polish is one element's.
        while (!b.unpolished.empty()) {
            const QPointer<QWidget> w = b.unpolished.back();
            b.unpolished.pop_back();
            if (!w.isNull()) {
                w->ensurePolished();
            }
            if (!b.unpolished.empty() && !goOn()) {
                return false;
            }
        }
        std::unique_ptr<RowInstance> inst = std::move(b.inst);
        m_rowBuild.reset();
        release(std::move(inst));
        if (static_cast<int>(m_pool.size()) < wish.rows && !goOn()) {
            return false;
        }
    }
    return true;
}

void KitListBox::release(std::unique_ptr<RowInstance> inst) {
    if (!inst->elems.empty()) {
        reg().remove(inst->elems.front().handle);
        for (BuiltElement& e : inst->elems) {
            e.handle = 0;
        }
    }
    inst->row = -1;
    inst->placed.clear();
    m_pool.push_back(std::move(inst));
}

// A button or shape text shows at most kShownTextLimit characters: a longer cell reaches it as
// its start only (at most 4 bytes a character, and one character more than is shown so that
// it is seen as cut), and kit::text reads the whole text from the table.
void KitListBox::bindTexts(RowInstance& inst, int row, bool placedNext) {
    constexpr std::size_t kBoundBytes = 4 * (kShownTextLimit + 2);
    inst.uncut.clear();
    for (BuiltElement& e : inst.elems) {
        const std::string* col = e.node->find("bind");
        if (col == nullptr) {
            continue;
        }
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c] != *col) {
                continue;
            }
            ElementRec* r = rec(e.handle);
            if (r == nullptr) {
                break;
            }
            const std::string& whole = m_cells[static_cast<size_t>(row)][c];
            const bool shown = r->kind == Kind::Button || r->kind == Kind::Check ||
                               r->kind == Kind::Radio || r->kind == Kind::Text;
            // A cell placed next is cut once, at its column's width: cut now, it would be cut
            // again as the list places it (a new row's cells have the template's widths).
            const bool cutPlaced = placedNext && shown && e.parentIndex == 0 && isElided(e.widget);
            const CutWhen cut = cutPlaced ? CutWhen::Placed : CutWhen::Now;
            if (cutPlaced) {
                inst.uncut.push_back(e.widget);
            }
            if (!shown || whole.size() <= kBoundBytes) {
                setElementText(*r, qs(whole), cut);
                break;
            }
            std::size_t end = kBoundBytes;
            while (end > 0 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80) {
                --end;  // never inside a character
            }
            setElementText(*r, QString::fromUtf8(whole.data(), static_cast<qsizetype>(end)), cut);
            e.widget->setProperty("kdCutCell", QPoint(static_cast<int>(c), row));
            break;
        }
    }
}

std::optional<std::string> KitListBox::cutCellText(const QWidget* element) {
    const QVariant cell = dynamicProperty(element, "kdCutCell");
    if (!cell.isValid()) {
        return std::nullopt;
    }
    for (const QWidget* w = element->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto* list = dynamic_cast<const KitListBox*>(w)) {
            const QPoint at = cell.toPoint();
            return list->cell(at.y(), at.x());
        }
    }
    return std::nullopt;
}

void KitListBox::bind(RowInstance& inst, int row, bool fresh) {
    inst.row = row;
    inst.placed.clear();
    inst.record = recordOf(row);
    if (inst.elems.empty()) {
        return;
    }
    if (!fresh) {
        // A recycled row: new handles and the template's own state again.
        const Handle self = selfHandle();
        for (BuiltElement& e : inst.elems) {
            const Handle parent =
                e.parentIndex < 0 ? self : inst.elems[static_cast<size_t>(e.parentIndex)].handle;
            e.handle = registerWidget(e.widget, e.kind, parent, std::string(), std::string(),
                                      e.node->find("id") ? qs(e.node->attr("id")).toInt() : 0);
            resetFromNode(e.widget, e.kind, *e.node, m_template ? m_template->baseDir : QString());
            if (e.parentIndex >= 0) {
                e.widget->setVisible(e.node->attr("visible", "true") != "false");
            }
        }
    }
    bindTexts(inst, row, true);
}

void KitListBox::dropAllInstances() {
    for (auto& inst : m_active) {
        if (!inst->elems.empty()) {
            reg().remove(inst->elems.front().handle);
            delete inst->elems.front().widget;
        }
    }
    for (auto& inst : m_pool) {
        if (!inst->elems.empty()) {
            delete inst->elems.front().widget;
        }
    }
    m_active.clear();
    m_pool.clear();
    if (m_rowBuild != nullptr && !m_rowBuild->inst->elems.empty()) {
        delete m_rowBuild->inst->elems.front().widget;
    }
    m_rowBuild.reset();
}

bool KitListBox::deleteARow() {
    m_leaving = true;
    QWidget* row = nullptr;
    if (m_rowBuild != nullptr) {
        row = m_rowBuild->inst->elems.empty() ? nullptr : m_rowBuild->inst->elems.front().widget;
        m_rowBuild.reset();
    }
    while (row == nullptr && (!m_pool.empty() || !m_active.empty())) {
        std::vector<std::unique_ptr<RowInstance>>& from = m_pool.empty() ? m_active : m_pool;
        const std::unique_ptr<RowInstance> inst = std::move(from.back());
        from.pop_back();
        if (!inst->elems.empty()) {
            reg().remove(inst->elems.front().handle);
            row = inst->elems.front().widget;
        }
    }
    delete row;
    return row != nullptr;
}

void KitListBox::layoutRows() {
    m_building = true;
    m_due = false;
    updateScrollRange();
    const int pitch = m_rowHeight + m_rowSpace;
    int viewH = viewport()->height();
    if (!isVisible()) {
        viewH = std::max(viewH, 400);  // not laid out yet: build a first screen
    }
    const int top = verticalScrollBar()->value();
    int first = pitch > 0 ? top / pitch : 0;
    int last = pitch > 0 ? (top + viewH - 1) / pitch : -1;
    last = std::min(last, rowCount() - 1);
    first = std::max(0, first);

    // Drop rows that are out of sight (or all of them when the table changed). A row holding
    // the focus leaves it on the list, not to whatever follows in the window; when the table
    // changed, to its record's row when the record is still there.
    std::vector<std::unique_ptr<RowInstance>> keep;
    bool focusLetGo = false;
    const std::optional<RecordPlace> focusPlace =
        m_dirty ? recordPlaceOf(focusOf(window())) : std::nullopt;
    for (auto& inst : m_active) {
        if (m_dirty || inst->row < first || inst->row > last) {
            if (!inst->elems.empty() && releaseFocusFrom(inst->elems.front().widget)) {
                focusLetGo = true;
            }
            release(std::move(inst));
        } else {
            keep.push_back(std::move(inst));
        }
    }
    m_active = std::move(keep);
    m_dirty = false;

    std::vector<int> created;
    for (int r = first; r <= last; ++r) {
        const bool have = std::any_of(m_active.begin(), m_active.end(),
                                      [r](const auto& i) { return i->row == r; });
        if (have) {
            continue;
        }
        const bool fresh = m_pool.empty();
        auto inst = takeInstance();
        bind(*inst, r, fresh);
        m_active.push_back(std::move(inst));
        created.push_back(r);
    }
    std::sort(m_active.begin(), m_active.end(),
              [](const auto& a, const auto& b) { return a->row < b->row; });
    if (!created.empty()) {
        // Tab goes from the list into its rows, top to bottom: a row's controls stand in the
        // chain where they were made (after all that was built before, the pager too), and the
        // pool gives rows back in any order.
        QWidget* at = this;
        for (const auto& inst : m_active) {
            for (const BuiltElement& e : inst->elems) {
                at = chainAfter(at, e.widget);
            }
        }
    }
    std::vector<ColumnPlace> places = columnPlaces();
    const int width =
        std::max(viewport()->width(),
                 places.empty() ? 0 : places.back().x + places.back().width + m_rowMargins.right());
    QScrollBar* sideways = horizontalScrollBar();
    sideways->setRange(0, width - viewport()->width());
    sideways->setPageStep(std::max(1, viewport()->width()));
    sideways->setSingleStep(std::max(1, m_rowHeight));
    const int left = sideways->value();
    for (auto& inst : m_active) {
        if (inst->elems.empty()) {
            continue;
        }
        QWidget* w = inst->elems.front().widget;
        w->setGeometry(-left, inst->row * pitch - top, width, m_rowHeight);
        // A row that stayed in sight keeps its cells where they are.
        if (inst->placed != places || inst->placedHeight != m_rowHeight || !inst->uncut.empty()) {
            placeCells(w, rowCells(*inst), places, m_rowHeight, false, inst->uncut);
            inst->uncut.clear();
            inst->placed = places;
            inst->placedHeight = m_rowHeight;
        }
        if (w->isHidden()) {
            w->show();
        }
    }
    if (!m_header.isNull()) {
        std::vector<QWidget*> cells;
        for (QObject* o : m_header->children()) {
            if (auto* c = qobject_cast<QWidget*>(o)) {
                cells.push_back(c);
            }
        }
        // The header scrolls sideways with the rows.
        std::vector<ColumnPlace> shifted = places;
        for (ColumnPlace& p : shifted) {
            p.x -= left;
        }
        placeCells(m_header, cells, shifted, m_header->height(), true);
    }
    // Spare rows wait out of sight (hidden only now, so a row reused in this pass never blinks).
    for (auto& inst : m_pool) {
        if (!inst->elems.empty() && !inst->elems.front().widget->isHidden()) {
            inst->elems.front().widget->hide();
        }
    }
    m_building = false;
    if (m_due) {
        schedule();  // resized while building (a scroll bar came or went)
    }
    if (!created.empty()) {
        noteRows(selfHandle(), RowWish{m_templatePath, m_elidedIds, m_elidedWidest, m_rowHeight,
                                       m_rowSpace, static_cast<int>(m_active.size())});
    }

    const Handle self = selfHandle();
    for (int r : created) {
        if (!reg().isLive(self)) {
            return;
        }
        EventArgs a;
        a.event = Event::ListItemCreated;
        a.row = r;
        a.wparam = r;
        detail::raise(self, a);
        // Its handlers may have changed the row's texts: its cut texts are marked again at the
        // next pass.
        for (auto& inst : m_active) {
            if (inst->row == r) {
                inst->placed.clear();
            }
        }
    }
    // Once the rows' handlers have shown or hidden their controls.
    if (focusLetGo && reg().isLive(self)) {
        QWidget* control = focusPlace ? controlAt(*focusPlace) : nullptr;
        if (control != nullptr && takesTab(control)) {
            giveFocus(control);
        } else if ((focusPolicy() & Qt::TabFocus) != 0) {
            giveFocus(this);
        } else {
            focusAfterLeaving(window(), nullptr, {});
        }
    }
}

void KitListBox::setKeyColumn(int column) {
    m_keyColumn = column;
}

std::string KitListBox::recordOf(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const std::vector<std::string>& cells = m_cells[static_cast<size_t>(row)];
    if (m_keyColumn >= 0 && m_keyColumn < columnCount()) {
        return cells[static_cast<size_t>(m_keyColumn)];
    }
    // No key column: the whole row, each cell with its length so that no two rows run together.
    std::string whole;
    for (const std::string& cell : cells) {
        whole += std::to_string(cell.size());
        whole += ':';
        whole += cell;
    }
    return whole;
}

KitListBox* KitListBox::ofRowControl(const QWidget* w) {
    for (const QWidget* p = w; p != nullptr && !p->isWindow(); p = p->parentWidget()) {
        QWidget* parent = p->parentWidget();
        if (parent == nullptr) {
            return nullptr;
        }
        auto* list = dynamic_cast<KitListBox*>(parent->parentWidget());
        if (list != nullptr && parent == list->viewport()) {
            return list->instanceOf(w) != nullptr ? list : nullptr;
        }
    }
    return nullptr;
}

KitListBox::RowInstance* KitListBox::instanceOf(const QWidget* w) const {
    if (w == nullptr) {
        return nullptr;
    }
    for (const auto& inst : m_active) {
        const QWidget* row = inst->elems.empty() ? nullptr : inst->elems.front().widget;
        if (row != nullptr && (row == w || row->isAncestorOf(w))) {
            return inst.get();
        }
    }
    return nullptr;
}

KitListBox::RowInstance* KitListBox::activeRow(int row) const {
    for (const auto& inst : m_active) {
        if (inst->row == row && !inst->elems.empty()) {
            return inst.get();
        }
    }
    return nullptr;
}

std::optional<KitListBox::RecordPlace> KitListBox::recordPlaceOf(const QWidget* w) const {
    const RowInstance* inst = instanceOf(w);
    if (inst == nullptr || inst->record.empty()) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < inst->elems.size(); ++k) {
        if (inst->elems[k].widget == w) {
            return RecordPlace{inst->record, k};
        }
    }
    return std::nullopt;
}

QWidget* KitListBox::controlAt(const RecordPlace& place) {
    ensureBuilt();
    int row = -1;
    for (int r = 0; r < rowCount() && row < 0; ++r) {
        if (recordOf(r) == place.record) {
            row = r;
        }
    }
    if (row < 0) {
        return nullptr;
    }
    showRow(row);
    const RowInstance* inst = activeRow(row);
    if (inst == nullptr || place.element >= inst->elems.size()) {
        return nullptr;
    }
    QWidget* control = inst->elems[place.element].widget;
    bringIntoSight(control);
    return control;
}

void KitListBox::showRow(int row) {
    const int pitch = m_rowHeight + m_rowSpace;
    const int rowTop = row * pitch;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int height = viewport()->height();
    if (rowTop < top || m_rowHeight > height) {
        bar->setValue(rowTop);
    } else if (rowTop + m_rowHeight > top + height) {
        bar->setValue(rowTop + m_rowHeight - height);
    }
    ensureBuilt();
}

void KitListBox::bringIntoSight(const QWidget* control) {
    const RowInstance* inst = instanceOf(control);
    if (inst == nullptr) {
        return;
    }
    showRow(inst->row);
    // Sideways: the row spans the columns' whole width, its left edge at the bar's value.
    inst = instanceOf(control);
    if (inst == nullptr) {
        return;
    }
    const QWidget* row = inst->elems.front().widget;
    const int x = control == row ? 0 : control->mapTo(row, QPoint(0, 0)).x();
    QScrollBar* bar = horizontalScrollBar();
    const int left = bar->value();
    const int width = viewport()->width();
    if (x < left || control->width() > width) {
        bar->setValue(x);
    } else if (x + control->width() > left + width) {
        bar->setValue(x + control->width() - width);
    }
}

QWidget* KitListBox::stopFrom(int row, bool forward) {
    const int step = forward ? 1 : -1;
    const int down = verticalScrollBar()->value();
    const int across = horizontalScrollBar()->value();
    for (int r = row; r >= 0 && r < rowCount(); r += step) {
        showRow(r);
        const RowInstance* inst = activeRow(r);
        if (inst == nullptr) {
            continue;
        }
        const auto n = static_cast<std::ptrdiff_t>(inst->elems.size());
        for (std::ptrdiff_t k = forward ? 0 : n - 1; k >= 0 && k < n; k += step) {
            QWidget* w = inst->elems[static_cast<size_t>(k)].widget;
            if (takesTab(w)) {
                bringIntoSight(w);
                return w;
            }
        }
    }
    // No row has a stop that way: the list stays where it was.
    verticalScrollBar()->setValue(down);
    horizontalScrollBar()->setValue(across);
    return nullptr;
}

QWidget* KitListBox::nextRowStop(const QWidget* from, bool forward) {
    const RowInstance* inst = instanceOf(from);
    if (inst == nullptr) {
        return nullptr;
    }
    const int step = forward ? 1 : -1;
    const auto n = static_cast<std::ptrdiff_t>(inst->elems.size());
    std::ptrdiff_t at = 0;
    while (at < n && inst->elems[static_cast<size_t>(at)].widget != from) {
        ++at;
    }
    for (std::ptrdiff_t k = at + step; k >= 0 && k < n; k += step) {
        QWidget* w = inst->elems[static_cast<size_t>(k)].widget;
        if (takesTab(w)) {
            return w;
        }
    }
    return stopFrom(inst->row + step, forward);
}

QWidget* KitListBox::edgeRowStop(bool forward) {
    ensureBuilt();
    return stopFrom(forward ? 0 : rowCount() - 1, forward);
}

void KitListBox::setHeader(QWidget* headerRow) {
    m_header = headerRow;
    if (headerRow != nullptr) {
        // Its controls (the select-all box) come before the list in Tab order, as the header
        // stands above it: loaded after the page, they were at the end of the window's chain.
        QWidget* at = this;
        for (QWidget* c : headerRow->findChildren<QWidget*>()) {
            at = chainAfter(at, c);
        }
        chainAfter(at, this);
        delete headerRow->layout();
        // The cells' widths no longer add up to a minimum the page must keep: the list places
        // them at its own columns, whatever its width. Every layout above has that minimum in
        // its cache.
        for (QWidget* w = headerRow; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            w->updateGeometry();
        }
    }
    m_due = true;
    schedule();
}

std::vector<QWidget*> KitListBox::rowCells(const RowInstance& inst) {
    std::vector<QWidget*> cells;
    for (const BuiltElement& e : inst.elems) {
        if (e.parentIndex == 0) {
            cells.push_back(e.widget);
        }
    }
    return cells;
}

std::vector<ColumnPlace> KitListBox::columnPlaces() const {
    std::vector<ColumnSpec> specs = m_specs;
    // A column of row buttons needs room for their captions (the service's), whatever width
    // the template gives it: a cut button cannot be read; a plain fill cell at least a few
    // characters.
    constexpr int kLeastFill = 40;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].mode == ColumnSpec::Fill) {
            specs[i].minimum = kLeastFill;
        }
        for (const auto& inst : m_active) {
            const std::vector<QWidget*> cells = rowCells(*inst);
            if (i < cells.size() && cells[i]->layout() != nullptr && !cells[i]->isHidden()) {
                specs[i].minimum = std::max(specs[i].minimum, cells[i]->sizeHint().width());
            }
        }
    }
    for (std::size_t i = 0; i < specs.size(); ++i) {
        specs[i].minimum = std::max(specs[i].minimum, neededWidth(i));
    }
    const int inner = viewport()->width() - m_rowMargins.left() - m_rowMargins.right();
    return placeColumns(specs, m_rowMargins.left(), inner, m_rowSpacing);
}

int KitListBox::neededWidth(std::size_t column) const {
    int need = 0;
    // Its caption is read whatever the column holds.
    if (!m_header.isNull()) {
        int at = 0;
        for (QObject* o : m_header->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c != nullptr && at++ == static_cast<int>(column)) {
                need = c->sizeHint().width();
                break;
            }
        }
    }
    if (m_rowNode == nullptr || column >= m_rowNode->children.size() || m_active.empty()) {
        return need;
    }
    const Node& node = m_rowNode->children[column];
    const std::string* bound = node.find("bind");
    const std::string kind = node.attr("column");
    const bool whole = kind == "whole";
    if ((!whole && kind != "lead") || bound == nullptr) {
        return need;
    }
    const auto c = std::find(m_columns.begin(), m_columns.end(), *bound);
    const std::vector<QWidget*> cells = rowCells(*m_active.front());
    const auto* button =
        column < cells.size() ? dynamic_cast<const ButtonLook*>(cells[column]) : nullptr;
    if (c == m_columns.end() || button == nullptr) {
        return need;
    }
    // Every row's text, not only the built ones: the column keeps its width while scrolling.
    // Measured once per table (and font): a scroll must not measure every row again.
    if (m_textNeeds.size() != m_specs.size() || m_textFont != cells[column]->font()) {
        m_textNeeds.assign(m_specs.size(), -1);
        m_textFont = cells[column]->font();
    }
    if (m_textNeeds[column] < 0) {
        // Measured as the cut measures it (fractional advances), rounded up.
        TextWidths& widths = TextWidths::of(m_textFont);
        const std::size_t at = static_cast<std::size_t>(c - m_columns.begin());
        int widest = 0;
        for (const std::vector<std::string>& row : m_cells) {
            constexpr int kLongest = 64;  // a whole column holds short values
            widest = std::max(widest, whole ? widths.widthOf(row[at], kLongest)
                                            : widths.leadWidthOf(row[at], kLeadCharacters));
        }
        m_textNeeds[column] = widest;
    }
    return std::max(need, m_textNeeds[column] + button->textPadding());
}

void KitListBox::placeCells(QWidget* row, const std::vector<QWidget*>& cells,
                            const std::vector<ColumnPlace>& places, int height, bool header,
                            const std::vector<QWidget*>& uncut) const {
    const int top = header ? 0 : m_rowMargins.top();
    const int inner = std::max(0, height - top - (header ? 0 : m_rowMargins.bottom()));
    const std::size_t n = std::min(cells.size(), places.size());
    for (std::size_t i = 0; i < n; ++i) {
        QWidget* cell = cells[i];
        ColumnPlace place = places[i];
        if (header && i + 1 == n) {
            place.width = std::max(place.width, row->width() - place.x);  // over the scroll bar
        }
        freeWidth(cell);
        // A cell smaller than its column (a tick box) stands in its middle.
        const int w = std::min(place.width, cell->maximumWidth());
        const int h = std::min(inner, cell->maximumHeight());
        const int x = place.x + (w < place.width ? (place.width - w) / 2 : 0);
        const QSize before = cell->size();
        cell->setGeometry(x, top + (inner - h) / 2, w, h);
        if (!header) {
            markElided(cell);
        }
        if (std::find(uncut.begin(), uncut.end(), cell) != uncut.end()) {
            // Its resize cuts it: now when it is shown, or as it is shown (Qt sends a hidden
            // widget's resize then); a cell whose size stays is cut here.
            const bool cutByResize = cell->isVisible()
                                         ? cell->size() != before
                                         : cell->testAttribute(Qt::WA_PendingResizeEvent);
            if (!cutByResize) {
                applyElide(cell);
            }
        }
    }
    // Cells beyond the columns (none in a well-formed template) are cut where they stand.
    for (std::size_t i = n; i < cells.size(); ++i) {
        if (std::find(uncut.begin(), uncut.end(), cells[i]) != uncut.end()) {
            applyElide(cells[i]);
        }
    }
}

void KitListBox::paintEvent(QPaintEvent* e) {
    {
        // The background Qt draws for a widget that is not opaque: its fill, then its style.
        QPainter p(viewport());
        p.fillRect(e->rect(), viewport()->palette().brush(viewport()->backgroundRole()));
        QStyleOption opt;
        opt.initFrom(viewport());
        viewport()->style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, viewport());
    }
    QAbstractScrollArea::paintEvent(e);
    // A list that has been filled without a row says so, rather than staying blank.
    if (m_filled && m_cells.empty()) {
        QPainter p(viewport());
        p.setPen(QColor(0x9A, 0xA1, 0xAC));
        p.drawText(viewport()->rect().adjusted(0, 0, 0, -viewport()->height() / 3), Qt::AlignCenter,
                   QString::fromUtf8(kEmptyListText));
    }
}

void KitListBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    m_due = true;
    ensureBuilt();
}

void KitListBox::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    m_due = true;
    ensureBuilt();
}

void KitListBox::scrollContentsBy(int dx, int dy) {
    // The rows in sight move with their pixels, as in Qt's own views: only the strip that comes
    // into view is drawn, and only the rows in it are bound.
    viewport()->scroll(dx, dy);
    m_due = true;
    ensureBuilt();
    followPointer();
}

// Rows moved under a pointer that stood still: the row now under it shows the hover look, not
// the row it was on, as a move of the pointer would tell (Qt's own views check it too).
void KitListBox::followPointer() {
    QWidget* view = viewport();
    QWindow* window = view->window()->windowHandle();
    if (!view->underMouse() || window == nullptr || QApplication::mouseButtons() != Qt::NoButton ||
        QWidget::mouseGrabber() != nullptr) {
        return;
    }
    const QPointF global = QCursor::pos();
    const QPointF at = window->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, at, at, global, Qt::NoButton, Qt::NoButton,
                     QApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

}  // namespace kd::kit::detail
