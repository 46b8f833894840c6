#include "pages/software/census_days.h"

namespace kd {

namespace {

std::function<std::time_t()>& clock() {
    static std::function<std::time_t()> current;
    return current;
}

}  // namespace

std::array<std::string, 7> censusDayHeaders(std::time_t now) {
    std::tm today{};
    localtime_r(&now, &today);
    std::array<std::string, 7> headers;
    for (int n = 1; n <= 7; ++n) {
        // Calendar days, counted at noon: a day of 23 or 25 hours (daylight saving) does not
        // move the date.
        std::tm day{};
        day.tm_year = today.tm_year;
        day.tm_mon = today.tm_mon;
        day.tm_mday = today.tm_mday - n;
        day.tm_hour = 12;
        day.tm_isdst = -1;
        std::mktime(&day);
        char text[8] = {};
        std::strftime(text, sizeof text, "%m-%d", &day);
        headers[static_cast<std::size_t>(n - 1)] = text;
    }
    return headers;
}

void setCensusClock(std::function<std::time_t()> next) {
    clock() = std::move(next);
}

std::time_t censusNow() {
    return clock() ? clock()() : std::time(nullptr);
}

}  // namespace kd
