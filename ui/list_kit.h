#pragma once
// The list kit: a page describes its list by text properties of the list element and an item
// template; the kit builds the header, fills the rows from a reply, copies cells, ticks rows
// and routes row buttons to the page.
//
// Properties the page sets before setupList:
//   "映射表"  name table of the page's header elements ("@" + it + ":listTop", ":check")
//   "信息列"  the column names, one per adapter column, each the key read from "data" items
//   "复制列"  template ids of copy cells (double-click marks; right click or Ctrl+C copies)
//   "事件列"  row buttons: "101-pay 102-dele" (template id - column of its caption); a button
//            whose caption cell is empty is hidden, except for the name "event"
//   "处理列"  cells handed to the cell routine each time a row is built (optional)
// The kit sets "列表句柄" (the list handle) on the select-all box, row buttons and tick boxes,
// and "事件回调" / "处理回调" to the list handle, the key of the routines given to setupList.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kd {

class JsonDocument;

// (list, clicked button, row from 0, caption: the button's text, or its tooltip when empty)
using RowButtonRoutine =
    std::function<void(kit::Handle list, kit::Handle button, int row, const std::string& caption)>;
// (template element, its template id, the text of its paired column in this row)
using CellRoutine =
    std::function<void(kit::Handle element, int templateId, const std::string& text)>;

// Row buttons show their captions (the service's texts) cut with "…" to this width at most,
// the whole caption as their tooltip: a long one never takes the data columns' room.
inline constexpr int kRowButtonWidest = 80;

// Sets the list up from its properties. rowHeight 0: 40 px.
void setupList(kit::Handle list, const std::string& templatePath, int rowHeight = 0,
               RowButtonRoutine onRowButton = {}, CellRoutine onCell = {});

// The header layout generated from an item template for a name table, as XML text of our
// layout format (a header row without cells when the template cannot be read).
std::string listHeaderLayout(const std::string& templatePath, std::string_view nameTable);

// The position of a column in "信息列"; -1 when the list has no such column.
int columnIndex(kit::Handle list, std::string_view name);
std::vector<std::string> listColumnNames(kit::Handle list);

// Replaces the rows with the reply's "data" items that are objects (missing keys: empty
// cells); unticks all.
void fillList(kit::Handle list, const JsonDocument& reply);
void clearList(kit::Handle list);
// The text of a column in the row holding `elementInRow` ("" when not in a row).
std::string rowCellText(kit::Handle list, kit::Handle elementInRow, int column);

bool isRowTicked(kit::Handle list, int row);

// Gives a button outside a list the copy cells' gesture: a double click marks it, a click or
// the loss of the focus unmarks it; a right click copies a marked cell's text (the mark stays),
// Ctrl+C copies it and unmarks it. Nothing is copied or shown for an empty text.
void bindCopyCell(kit::Handle cell);

}  // namespace kd
