#pragma once
// The time converter: a button beside a minutes edit opens a panel (layout "layerTime.xml" in
// "@main:body") where an amount of years, months, weeks, days or hours becomes minutes.

#include <cstdint>
#include <string>

#include "kit/kit.h"

namespace kd {

struct TimeConverterUnit {
    int id;
    const char* caption;
    std::int64_t minutesPerUnit;
    std::int64_t largestAmount;
    const char* tipText;
};
// 年 月 周 天 时, in combo order (ids 0..4).
const TimeConverterUnit* timeConverterUnit(std::int64_t id);

// The tip "<amount><unit text><minutes> 分" and the minutes, for an amount already capped.
std::string timeConverterTip(std::int64_t amount, const TimeConverterUnit& unit);

// Binds the button: a click opens the converter for `edit`. Both must be live.
void bindTimeConverterLayer(kit::Handle button, kit::Handle edit);
void openTimeConverterLayer(kit::Handle button);
kit::Handle timeConverterRoot();  // the open layer's root, else 0

}  // namespace kd
