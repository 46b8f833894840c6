#include "kit/list_columns.h"

#include <algorithm>
#include <cmath>

namespace kd::kit::detail {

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
        // Too narrow: fill columns keep their minimum, fixed ones shrink in proportion.
        const long forFixed = std::max(0L, room - fillMinimum);
        const double scale = fixedSum > 0 ? static_cast<double>(forFixed) / fixedSum : 0.0;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const ColumnSpec& s = specs[i];
            if (s.mode == ColumnSpec::Fill) {
                widths[i] = s.minimum;
            } else {
                const int wanted = std::max(s.px, s.minimum);
                const int least = std::min(wanted, std::max(s.minimum, kMinimumColumn));
                widths[i] = std::max(least, static_cast<int>(wanted * scale));
            }
        }
        // So many columns that even their floors pass the edge: the fixed ones shrink below
        // their floor, in proportion, so that the last column still ends at the edge.
        long fixedNow = 0;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            if (specs[i].mode == ColumnSpec::Fixed) {
                fixedNow += widths[i];
            }
        }
        if (fixedNow > forFixed && fixedNow > 0) {
            const double squeeze = static_cast<double>(forFixed) / fixedNow;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                if (specs[i].mode == ColumnSpec::Fixed) {
                    widths[i] = static_cast<int>(widths[i] * squeeze);
                }
            }
        }
    }
    int x = left;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        places[i] = {x, widths[i]};
        x += widths[i] + spacing;
    }
    // The last column ends at the edge: it takes what rounding left over, and gives back what
    // the floors took beyond the edge as long as it keeps its own minimum.
    ColumnPlace& last = places.back();
    last.width = std::max(std::min(specs.back().minimum, last.width), left + width - last.x);
    return places;
}

}  // namespace kd::kit::detail
