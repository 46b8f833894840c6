#pragma once
// A control the focus is to come back to (the opener of a window or question). A control of a
// list's row is kept as its record's: the list binds the row's widget to other records as it
// scrolls or reloads, and the focus must not come back to another record.

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <string>

namespace kd::kit::detail {

struct FocusAnchor {
    QPointer<QWidget> control;  // a control in no list's row
    QPointer<QWidget> list;     // a row's control: its list, its record, its element in the row
    std::string record;
    std::size_t element = 0;
};

FocusAnchor anchorOf(QWidget* control);
// What holds the anchored control: a row's list, else the control itself (nullptr: gone).
QWidget* anchorHolder(const FocusAnchor& anchor);
// The control the anchor stands for now: a row's is its record's control, scrolled into sight,
// or the list itself when the record has left it. Nullptr when gone.
QWidget* anchoredControl(const FocusAnchor& anchor);

}  // namespace kd::kit::detail
