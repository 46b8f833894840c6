#pragma once
// Column geometry of a list: one set of column positions for the header and every row, from
// the item template's cell widths and the width the list has.

#include <vector>

namespace kd::kit::detail {

struct ColumnSpec {
    enum Mode { Fixed, Fill } mode = Fixed;
    int px = 0;       // Fixed: the template's width
    int weight = 1;   // Fill: share of the free width
    int minimum = 0;  // the least the column needs (its caption, a fill column's buttons,
                      // a whole column's widest text, a lead column's first characters)
};

struct ColumnPlace {
    int x = 0;
    int width = 0;
    bool operator==(const ColumnPlace&) const = default;
};

// Places the columns in `width` pixels after `left` (the row's left margin), `spacing` apart:
//  - room to spare: fixed columns keep their width and fill columns share the rest; without a
//    fill column every column grows in proportion, so a wide window is used to its edge;
//  - too narrow: fill columns keep their minimum and fixed columns shrink in proportion, none
//    below the smaller of its width and kMinimumColumn nor below its minimum; where even those
//    floors pass the edge the columns keep them and end past it (the list scrolls sideways).
inline constexpr int kMinimumColumn = 48;
// A column that rows are told apart by (a key, an account) shows at least this many of the first
// characters of each text.
inline constexpr int kLeadCharacters = 12;
std::vector<ColumnPlace> placeColumns(const std::vector<ColumnSpec>& specs, int left, int width,
                                      int spacing);

}  // namespace kd::kit::detail
