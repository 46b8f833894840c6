/*
 * Gathers every Area's steps into one function-local table, kept sorted by area order and then by
 * position within the area; steps() hands it out read-only.
 */
#include <algorithm>
#include <utility>

#include "tests/tour/tour.h"

namespace kd::tour {
namespace {

std::vector<RegisteredStep>& table() {
    static std::vector<RegisteredStep> all;
    return all;
}

}  // namespace

Area::Area(int order, std::vector<Step> areaSteps) {
    std::vector<RegisteredStep>& all = table();
    int index = 0;
    for (Step& step : areaSteps) {
        all.push_back({order, index++, std::move(step)});
    }
    // The table is re-sorted after each Area is added, so it stays ordered however static Areas in
    // different files are constructed.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.areaOrder != b.areaOrder ? a.areaOrder < b.areaOrder : a.index < b.index;
    });
}

const std::vector<RegisteredStep>& steps() {
    return table();
}

}  // namespace kd::tour
