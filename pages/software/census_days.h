#pragma once
// The date headers of the seven-day statistics: the seven days before today on the local
// calendar, from a clock that tests can set.

#include <array>
#include <ctime>
#include <functional>
#include <string>

namespace kd {

// "MM-DD" of the day n days before the local date of `now`, at index n - 1 (n = 1 to 7).
std::array<std::string, 7> censusDayHeaders(std::time_t now);

// The clock the statistics window reads when it opens; an empty function: the real one.
void setCensusClock(std::function<std::time_t()> clock);
std::time_t censusNow();

}  // namespace kd
