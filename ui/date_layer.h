#pragma once
// The date layer: a read-only date-time edit opens a panel with six wheel-driven columns
// (year, month, day, hour, minute, second), a text box and now / cancel / confirm
// (layout "layerDate.xml" in "@main:body"). Plus the date-time text rules it shares.

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "ui/popup_layer.h"

namespace kd {

struct DateTime {
    int year = 100;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const DateTime&) const = default;
};

// Confirming a typed text that is no date-time.
inline constexpr std::string_view kNotADateTimeText = "请输入正确的时间格式.";

int daysInMonth(int year, int month);
bool isValidDateTime(const DateTime& t);  // 0100-01-01 00:00:00 .. 9999-12-31 23:59:59

// The lenient rule: year (up to 4 digits), month, day, hour, minute, second (up to 2 digits),
// each followed by at most one separator ("-", ".", "/", ":" or its unit 年 月 日 时 分; a space
// also after the day); after the second only the end or 秒. Parts missing at the end are 0.
// nullopt when the text is not a valid date-time.
std::optional<DateTime> parseDateTime(std::string_view text);
// parseDateTime, or 0100-01-01 00:00:00 for a text that is not a date-time.
DateTime textToDateTime(std::string_view text);
// "%d-%02d-%02d %02d:%02d:%02d"
std::string timeToText(const DateTime& t);
// Midnight of the last day of the month of t.
DateTime lastDayOfMonth(const DateTime& t);

// The current local time; tests replace the clock (an empty function restores the real one).
DateTime currentDateTime();
void setDateLayerClock(std::function<DateTime()> clock);

// Makes the edit read-only and opens the layer when it is clicked; with setText, writes text.
void bindDateLayer(kit::Handle edit, std::string_view text = {}, bool setText = false);
// The click handler of a bound edit (opens only while the edit has the focus).
void openDateLayer(kit::Handle edit);
// The layer's root while it is open, else 0.
kit::Handle dateLayerRoot();
// Turns one column as a wheel would: delta > 0 steps back, < 0 forward.
void dateLayerWheel(kit::Handle column, int delta);

}  // namespace kd
