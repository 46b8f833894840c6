/*
 * quartiles sorts its own copy of the figures and reads each quartile by linear interpolation
 * between neighbouring ranks; printQuartiles prints them on one line.
 */
#pragma once
// Medians, quartiles and ranges of a benchmark's figures, and their printed line.
#include <algorithm>
#include <cstdio>
#include <vector>

struct Quartiles {
    double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};

inline Quartiles quartiles(std::vector<double> v) {
    Quartiles q;
    // An empty list gives all zeros and never reaches v.size() - 1, which would wrap around.
    if (v.empty()) {
        return q;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&v](double f) {
        // With four values, f = 0.5 gives pos 1.5, so the result lies halfway between v[1] and
        // v[2]; hi is clamped so that f = 1 stays in range.
        const double pos = f * static_cast<double>(v.size() - 1);
        const auto lo = static_cast<std::size_t>(pos);
        const std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    q.min = v.front();
    q.q1 = at(0.25);
    q.median = at(0.5);
    q.q3 = at(0.75);
    q.max = v.back();
    return q;
}

// "  what   median  q1-q3  min-max"
inline void printQuartiles(const char* what, const std::vector<double>& v) {
    const Quartiles q = quartiles(v);
    std::printf("  %-28s %8.2f  %8.2f-%-8.2f  %8.2f-%-8.2f\n", what, q.median, q.q1, q.q3, q.min,
                q.max);
}
