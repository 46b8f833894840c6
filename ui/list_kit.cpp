#include "ui/list_kit.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "service/json/json_document.h"
#include "ui/copy_text.h"
#include "ui/element_basics.h"
#include "ui/row_data.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

constexpr std::string_view kTableProperty = "映射表";
constexpr std::string_view kColumnsProperty = "信息列";
constexpr std::string_view kCopyProperty = "复制列";
constexpr std::string_view kButtonsProperty = "事件列";
constexpr std::string_view kButtonRoutineProperty = "事件回调";
constexpr std::string_view kCellsProperty = "处理列";
constexpr std::string_view kCellRoutineProperty = "处理回调";
constexpr std::string_view kListProperty = "列表句柄";
constexpr int kTickBoxId = 1;
constexpr int kDefaultRowHeight = 40;

// The page routines of each list, keyed by the list handle (handles are never reused; entries
// of lists that have gone are dropped at the next set-up).
struct Routines {
    RowButtonRoutine onRowButton;
    CellRoutine onCell;
};
std::map<kit::Handle, Routines>& routineTable() {
    static std::map<kit::Handle, Routines> table;
    return table;
}

bool live(kit::Handle h) {
    return h != 0 && kit::isLive(h);
}

std::vector<std::string> splitWords(std::string_view text, char separator = ' ') {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        const std::string_view word =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!word.empty()) {
            words.emplace_back(word);
        }
        if (end == std::string_view::npos) {
            return words;
        }
        start = end + 1;
    }
}

// "101-pay" -> {101, "pay"}; false unless it splits into exactly two parts.
bool splitPair(const std::string& word, int& id, std::string& column) {
    const std::size_t dash = word.find('-');
    if (dash == std::string::npos || word.find('-', dash + 1) != std::string::npos) {
        return false;
    }
    id = static_cast<int>(leadingInt64(word.substr(0, dash)));
    column = word.substr(dash + 1);
    return true;
}

// The template ids of the row buttons ("事件列").
std::vector<int> rowButtonIds(kit::Handle list) {
    std::vector<int> ids;
    for (const std::string& word : splitWords(kit::property(list, kButtonsProperty))) {
        int id = 0;
        std::string name;
        if (splitPair(word, id, name)) {
            ids.push_back(id);
        }
    }
    return ids;
}

kit::Handle listOf(kit::Handle element) {
    return static_cast<kit::Handle>(leadingInt64(kit::property(element, kListProperty)));
}

kit::Handle selectAllBox(kit::Handle list) {
    const std::string table = kit::property(list, kTableProperty);
    return table.empty() ? 0 : kit::findByName("@" + table + ":check");
}

void uncheckSelectAll(kit::Handle list) {
    const kit::Handle box = selectAllBox(list);
    if (live(box)) {
        kit::setChecked(box, false);
        kit::redraw(box);
    }
}

bool allRowsTicked(kit::Handle list) {
    const int rows = kit::listRowCount(list);
    for (int row = 0; row < rows; ++row) {
        if (kit::listRowData(list, row) != 1) {
            return false;
        }
    }
    return true;
}

void copyCellText(kit::Handle cell) {
    const std::string text = kit::text(cell);
    if (text.empty()) {
        return;
    }
    copyWithTips(text, "已复制到剪辑版");
}

void onCopyCellMessage(kit::EventArgs& e) {
    const kit::Handle cell = e.element;
    const bool marked = kit::isChecked(cell);
    switch (static_cast<kit::Event>(e.message)) {
        case kit::Event::LeftDoubleClick:
            kit::setChecked(cell, true);
            break;
        case kit::Event::FocusLost:
            kit::setChecked(cell, false);
            break;
        case kit::Event::LeftButtonDown:
            if (marked) {
                kit::setChecked(cell, false);
            }
            break;
        case kit::Event::RightButtonUp:
            if (marked) {
                copyCellText(cell);
            }
            break;
        case kit::Event::KeyDown:
            if (marked && e.wparam == 'C' && (e.lparam == 1 || kit::isCtrlDown())) {
                if (!kit::text(cell).empty()) {
                    kit::setChecked(cell, false);
                    copyCellText(cell);
                }
            }
            break;
        default:
            break;
    }
}

void onRowButtonClick(kit::EventArgs& e) {
    const kit::Handle button = e.element;
    const kit::Handle list = listOf(button);
    const auto entry = routineTable().find(list);
    if (!live(list) || entry == routineTable().end() || !entry->second.onRowButton) {
        return;
    }
    std::string caption = kit::text(button);
    if (caption.empty()) {
        caption = kit::toolTip(button);
    }
    // A copy: the routine may set the list up again (a reload), replacing the entry.
    const RowButtonRoutine routine = entry->second.onRowButton;
    routine(list, button, kit::listRowOf(list, button), caption);
}

void onRowCheckClick(kit::EventArgs& e) {
    const kit::Handle box = e.element;
    const kit::Handle list = listOf(box);
    if (!live(list)) {
        return;
    }
    const int row = kit::listRowOf(list, box);
    if (row < 0) {
        return;
    }
    // The row's tick state is the truth; the box only mirrors it (whatever kind of button the
    // template made it).
    const bool ticked = kit::listRowData(list, row) != 1;
    kit::listSetRowData(list, row, ticked ? 1 : 0);
    kit::setChecked(box, ticked);
    const kit::Handle all = selectAllBox(list);
    if (live(all)) {
        kit::setChecked(all, allRowsTicked(list));
        kit::redraw(all);
    }
}

void onSelectAllClick(kit::EventArgs& e) {
    const kit::Handle box = e.element;
    const kit::Handle list = listOf(box);
    if (!live(list)) {
        return;
    }
    const bool tick = !kit::isChecked(box);
    const int rows = kit::listRowCount(list);
    for (int row = 0; row < rows; ++row) {
        kit::listSetRowData(list, row, tick ? 1 : 0);
    }
    for (const int row : kit::listBuiltRows(list)) {
        const kit::Handle tickBox = kit::listTemplateObject(list, row, kTickBoxId);
        if (live(tickBox)) {
            kit::setChecked(tickBox, tick);
        }
    }
    kit::setChecked(box, tick);
    kit::redraw(list);
}

void bindListItem(kit::EventArgs& e) {
    const kit::Handle list = e.element;
    const int row = e.row;
    if (row < 0) {
        return;
    }
    const std::string listText = std::to_string(list);

    for (const std::string& word : splitWords(kit::property(list, kCopyProperty))) {
        const kit::Handle cell =
            kit::listTemplateObject(list, row, static_cast<int>(leadingInt64(word)));
        if (live(cell)) {
            kit::onEvent(cell, kit::Event::ElementMessage, onCopyCellMessage);
        }
    }

    for (const std::string& word : splitWords(kit::property(list, kButtonsProperty))) {
        int id = 0;
        std::string name;
        if (!splitPair(word, id, name)) {
            continue;
        }
        const kit::Handle button = kit::listTemplateObject(list, row, id);
        if (!live(button)) {
            continue;
        }
        if (name != "event") {
            // A key that "信息列" does not name is read from the first column: such a button
            // shows in every row that has a first cell (the version list's update button).
            const int column = std::max(columnIndex(list, name), 0);
            if (kit::listCell(list, row, column).empty()) {
                showElement(button, false);
                continue;
            }
        }
        kit::onEvent(button, kit::Event::ButtonClick, onRowButtonClick);
        kit::setProperty(button, kListProperty, listText);
    }

    const auto entry = routineTable().find(list);
    if (entry != routineTable().end() && entry->second.onCell) {
        const CellRoutine routine = entry->second.onCell;
        for (const std::string& word : splitWords(kit::property(list, kCellsProperty))) {
            int id = 0;
            std::string name;
            if (!splitPair(word, id, name)) {
                continue;
            }
            const kit::Handle element = kit::listTemplateObject(list, row, id);
            const int column = columnIndex(list, name);
            if (!live(element)) {
                continue;
            }
            if (column < 0) {
                assert(false && "cell routine names a column the list does not have");
                continue;
            }
            routine(element, id, kit::listCell(list, row, column));
        }
    }

    const kit::Handle tickBox = kit::listTemplateObject(list, row, kTickBoxId);
    if (live(tickBox)) {
        kit::onEvent(tickBox, kit::Event::ButtonClick, onRowCheckClick);
        kit::setProperty(tickBox, kListProperty, listText);
        // A rebuilt row shows its tick state again.
        kit::setChecked(tickBox, kit::listRowData(list, row) == 1);
    }
}

// --- the header generated from the item template -------------------------------------------

using boost::property_tree::ptree;

constexpr std::string_view kTickCellName = "复选";
constexpr const char* kSelectAllLook =
    "{99:1.9.9;5:2(15)10(1)7(1)11(3)16(1)12(-2960686)13(255)9(1,1,1,1);5:2(15)10(1)7(1)11(3)16("
    "1)12(-8865697)13(255)9(1,1,1,1);5:2(15)10(1)7(1)11(3)16(1)12(-8865697)13(255)9(1,1,1,1);3:"
    "2(15)4(@checkIcon.png);98:272(0)288(1)320(2)128(3);}";

bool isElementKey(const std::string& key) {
    return !key.empty() && key.front() != '<';
}

// Attribute names hold dots ("layout.width"): paths use "/" instead.
void setAttribute(ptree& node, const std::string& name, const std::string& value) {
    node.put(ptree::path_type("<xmlattr>/" + name, '/'), value);
}
std::string attribute(const ptree& node, const std::string& name) {
    return node.get(ptree::path_type("<xmlattr>/" + name, '/'), std::string());
}

struct TemplateCell {
    std::string name;
    std::string width;
};

// The cells of the template's row: the children of the first element inside the root.
std::vector<TemplateCell> templateCells(const std::string& templatePath) {
    std::vector<TemplateCell> cells;
    std::ifstream file(templatePath, std::ios::binary);
    if (!file) {
        return cells;
    }
    ptree doc;
    try {
        boost::property_tree::read_xml(file, doc);
    } catch (const boost::property_tree::ptree_error&) {
        return cells;  // an unreadable template gives a header without cells
    }
    const ptree* root = nullptr;
    for (const auto& [key, child] : doc) {
        if (isElementKey(key)) {
            root = &child;
            break;
        }
    }
    if (root == nullptr) {
        return cells;
    }
    const ptree* row = nullptr;
    for (const auto& [key, child] : *root) {
        if (isElementKey(key)) {
            row = &child;
            break;
        }
    }
    if (row == nullptr) {
        return cells;
    }
    for (const auto& [key, cell] : *row) {
        if (!isElementKey(key)) {
            continue;
        }
        std::string width = attribute(cell, "layout.width");
        if (width.empty()) {
            width = attribute(cell, "width");
        }
        cells.push_back({attribute(cell, "name"), width});
    }
    return cells;
}

void dropRoutinesOfGoneLists() {
    std::erase_if(routineTable(), [](const auto& entry) { return !kit::isLive(entry.first); });
}

// The header layout of a template and name table, made once while the template file stays as
// it is (the same rule as the kit's parsed layouts): every opening of a list page asks for it.
std::string headerLayoutOf(const std::string& templatePath, std::string_view nameTable) {
    struct Made {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::string text;
    };
    static std::map<std::string, Made, std::less<>> made;
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(templatePath, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(templatePath, error);
    if (error) {
        return listHeaderLayout(templatePath, nameTable);
    }
    std::string key = templatePath + '\n';
    key += nameTable;
    auto it = made.find(key);
    if (it == made.end() || it->second.modified != modified || it->second.size != size) {
        it = made.insert_or_assign(std::move(key),
                                   Made{modified, size, listHeaderLayout(templatePath, nameTable)})
                 .first;
    }
    return it->second.text;
}

}  // namespace

void setupList(kit::Handle list, const std::string& templatePath, int rowHeight,
               RowButtonRoutine onRowButton, CellRoutine onCell) {
    if (!live(list)) {
        return;
    }
    dropRoutinesOfGoneLists();
    const std::string table = kit::property(list, kTableProperty);
    const kit::Handle top = table.empty() ? 0 : elementByName("@" + table + ":listTop");
    if (live(top)) {
        // Hidden while it is built: the header's cell widths add up to a minimum only until the
        // list takes over their placing, and a window laid out meanwhile would grow to it.
        const bool shown = kit::isShown(top);
        kit::show(top, false);
        const kit::Handle header =
            kit::loadLayoutFromText(headerLayoutOf(templatePath, table), top);
        // The list places the header's cells at its own column positions.
        kit::listSetHeader(list, kit::childAt(header, 0));
        kit::show(top, shown);
    }

    kit::listSetRowHeight(list, rowHeight > 0 ? rowHeight : kDefaultRowHeight);
    kit::listSetRowSpace(list, 0);
    kit::listSetItemTemplate(list, templatePath);
    kit::listElideButtons(list, rowButtonIds(list), kRowButtonWidest);
    kit::listSetColumns(list, splitWords(kit::property(list, kColumnsProperty)));
    kit::listSetKeyColumn(list, columnIndex(list, "id"));
    styleScrollBars(list);

    const std::string key = std::to_string(list);
    // A list set up again (new template or routines) keeps its one set of handlers.
    const bool again = routineTable().contains(list);
    routineTable()[list] = Routines{std::move(onRowButton), std::move(onCell)};
    if (routineTable()[list].onRowButton) {
        kit::setProperty(list, kButtonRoutineProperty, key);
    }
    if (routineTable()[list].onCell) {
        kit::setProperty(list, kCellRoutineProperty, key);
    }
    if (!again) {
        kit::onEvent(list, kit::Event::ListItemCreated, bindListItem);
    }

    const kit::Handle all = selectAllBox(list);
    if (live(all) && kit::property(all, kListProperty) != key) {
        kit::onEvent(all, kit::Event::ButtonClick, onSelectAllClick);
        kit::setProperty(all, kListProperty, key);
    }
}

void bindCopyCell(kit::Handle cell) {
    if (live(cell)) {
        kit::onEvent(cell, kit::Event::ElementMessage, onCopyCellMessage);
    }
}

std::string listHeaderLayout(const std::string& templatePath, std::string_view nameTable) {
    const std::vector<TemplateCell> cells = templateCells(templatePath);
    ptree headerRow;
    setAttribute(headerRow, "layout.width", "fill");
    setAttribute(headerRow, "layout.height", "fill");
    // No box: the list places the row's elements, one a column, at its columns (a box laying
    // them out first, and a box around each caption, cost as much as the captions).
    setAttribute(headerRow, "layout", "none");
    for (const TemplateCell& c : cells) {
        if (c.name == kTickCellName) {
            // The list stands it in the middle of its column.
            ptree box;
            setAttribute(box, "name", "check");
            setAttribute(box, "nameTable", std::string(nameTable));
            setAttribute(box, "layout.width", "16");
            setAttribute(box, "layout.height", "16");
            setAttribute(box, "transparent", "true");
            setAttribute(box, "bkInfoM", kSelectAllLook);
            setAttribute(box, "class", "tick");  // the look of the rows' tick boxes
            headerRow.add_child("buttonUI", box);
            continue;
        }
        ptree caption;
        // Widths as the template has them; the list places the captions at its columns.
        setAttribute(caption, "layout.width", c.width);
        setAttribute(caption, "layout.height", "fill");
        // Its text starts where the cells' texts do (cells keep 5 px on each side).
        setAttribute(caption, "layout.padding", "5,0,5,0");
        // Cut with "…" to its column, as the cells below it are.
        setAttribute(caption, "elide", "true");
        setAttribute(caption, "content", c.name);
        setAttribute(caption, "font", "@ID_FONT_2");
        setAttribute(caption, "textColor", "#FF3C3C3C");
        setAttribute(caption, "textAlign", "DT_LEFT,DT_VCENTER,DT_SINGLELINE");
        headerRow.add_child("shapeText", caption);
    }
    ptree panel;
    panel.add_child("layoutEleUI", headerRow);
    ptree layout;
    setAttribute(layout, "name", std::string(nameTable) + "Header");
    layout.add_child("layoutPanel", panel);
    ptree doc;
    doc.add_child("layout", layout);
    std::ostringstream out;
    boost::property_tree::write_xml(
        out, doc, boost::property_tree::xml_writer_make_settings<std::string>(' ', 2, "UTF-8"));
    return out.str();
}

int columnIndex(kit::Handle list, std::string_view name) {
    const std::vector<std::string> columns = listColumnNames(list);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::string> listColumnNames(kit::Handle list) {
    return live(list) ? splitWords(kit::property(list, kColumnsProperty))
                      : std::vector<std::string>{};
}

void fillList(kit::Handle list, const JsonDocument& reply) {
    if (!live(list)) {
        return;
    }
    kit::listDeleteAllRows(list);
    const std::vector<std::string> columns = listColumnNames(list);
    std::vector<JsonDocument> items;
    // An object "data" (a list keyed "0", "1", ...) counts its members, as arrays count items.
    const JsonType type = reply.typeAt("data");
    if (type == JsonType::array || type == JsonType::object) {
        reply.children("data", items);
    }
    for (const JsonDocument& item : items) {
        if (item.typeAt() != JsonType::object) {
            continue;  // a null, number, text or array is no row: never a blank one
        }
        const int row = kit::listAddRow(list);
        for (std::size_t j = 0; j < columns.size(); ++j) {
            // A null is no data: an empty cell, whose row button hides like any empty one.
            const bool null = item.typeAt(columns[j]) == JsonType::null;
            kit::listSetCell(list, row, static_cast<int>(j),
                             null ? std::string() : item.getText(columns[j]));
        }
    }
    uncheckSelectAll(list);
    kit::redraw(list);
}

void clearList(kit::Handle list) {
    if (!live(list)) {
        return;
    }
    kit::listDeleteAllRows(list);
    uncheckSelectAll(list);
    kit::redraw(list);
}

std::string rowCellText(kit::Handle list, kit::Handle elementInRow, int column) {
    if (!live(list)) {
        return {};
    }
    const int row = kit::listRowOf(list, elementInRow);
    return row < 0 ? std::string() : kit::listCell(list, row, column);
}

bool isRowTicked(kit::Handle list, int row) {
    return live(list) && row >= 0 && row < kit::listRowCount(list) &&
           kit::listRowData(list, row) == 1;
}

}  // namespace kd
