#include "kit/list_columns.h"

#include <algorithm>
#include <cmath>

namespace kd::kit::detail {
namespace {

// The least a fixed column shrinks to: its minimum, or a few characters.
int floorOf(const ColumnSpec& s) {
    return std::min(std::max(s.px, s.minimum), std::max(s.minimum, kMinimumColumn));
}

}  // namespace

std::vector<ColumnPlace> placeColumns(const std::vector<ColumnSpec>& specs, int left, int width,
                                      int spacing) {
    std::vector<ColumnPlace> places(specs.size());
    if (specs.empty()) {
        return places;
    }
    const int gaps = spacing * static_cast<int>(specs.size() - 1);
    const long room = std::max(0, width - gaps);
    long fixedSum = 0;
    long fillMinimum = 0;
    long weights = 0;
    for (const ColumnSpec& s : specs) {
        if (s.mode == ColumnSpec::Fixed) {
            fixedSum += std::max(s.px, s.minimum);
        } else {
            fillMinimum += s.minimum;
            weights += std::max(1, s.weight);
        }
    }
    std::vector<int> widths(specs.size(), 0);
    if (fixedSum + fillMinimum <= room && weights > 0) {
        // Fixed columns keep their width; fill columns share the rest by weight. A fill column
        // whose share is below its minimum keeps the minimum, and the others share what is left
        // (a column of row buttons never pushes the columns after it past the edge).
        long free = room - fixedSum;
        std::vector<bool> pinned(specs.size(), false);
        for (bool again = true; again;) {
            again = false;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                const ColumnSpec& s = specs[i];
                if (s.mode == ColumnSpec::Fill && !pinned[i] &&
                    free * std::max(1, s.weight) / weights < s.minimum) {
                    pinned[i] = true;
                    free -= s.minimum;
                    weights -= std::max(1, s.weight);
                    again = true;
                }
            }
        }
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const ColumnSpec& s = specs[i];
            if (s.mode == ColumnSpec::Fixed) {
                widths[i] = std::max(s.px, s.minimum);
            } else if (pinned[i]) {
                widths[i] = s.minimum;
            } else {
                widths[i] = static_cast<int>(free * std::max(1, s.weight) / weights);
            }
        }
    } else if (fixedSum + fillMinimum <= room) {
        // Only fixed columns: all grow in proportion up to the edge.
        const double scale = fixedSum > 0 ? static_cast<double>(room) / fixedSum : 1.0;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            widths[i] = static_cast<int>(std::max(specs[i].px, specs[i].minimum) * scale);
        }
    } else {
        // Too narrow: fill columns keep their minimum, fixed ones shrink in proportion, each
        // down to its floor; the ones at their floor leave the rest to the others.
        const long forFixed = std::max(0L, room - fillMinimum);
        std::vector<bool> floored(specs.size(), false);
        for (bool again = true; again;) {
            again = false;
            long flooredSum = 0;
            long wantedSum = 0;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                const ColumnSpec& s = specs[i];
                if (s.mode == ColumnSpec::Fixed && floored[i]) {
                    flooredSum += floorOf(s);
                } else if (s.mode == ColumnSpec::Fixed) {
                    wantedSum += std::max(s.px, s.minimum);
                }
            }
            const double scale = wantedSum > 0
                                     ? std::clamp(static_cast<double>(forFixed - flooredSum) /
                                                      static_cast<double>(wantedSum),
                                                  0.0, 1.0)
                                     : 0.0;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                const ColumnSpec& s = specs[i];
                if (s.mode == ColumnSpec::Fill) {
                    widths[i] = s.minimum;
                } else if (floored[i]) {
                    widths[i] = floorOf(s);
                } else {
                    const int wanted = std::max(s.px, s.minimum);
                    widths[i] = static_cast<int>(wanted * scale);
                    if (widths[i] < floorOf(s)) {
                        floored[i] = true;
                        again = true;
                    }
                }
            }
        }
        // So many columns that even their floors pass the edge: they keep their floors and the
        // row runs past the edge (the list scrolls sideways) rather than cut what must be read.
    }
    int x = left;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        places[i] = {x, widths[i]};
        x += widths[i] + spacing;
    }
    // The last column ends at the edge (it takes what rounding left over) or past it.
    ColumnPlace& last = places.back();
    last.width = std::max(last.width, left + width - last.x);
    return places;
}

}  // namespace kd::kit::detail
