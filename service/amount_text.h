#pragma once
// Money and points amounts as the forms show, read and bound them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

// An amount with exactly two decimals, to the nearest hundredth ("12.50"; never "-0.00").
std::string twoDecimals(double value);

// What a user typed into a number field, read whole: full-width forms count as their ASCII
// forms, blanks around the number are passed over, and a blank text is 0. The number is one
// optional sign and decimal digits (an amount may have a point and a fraction); anything else
// in the text ("1,000", "5abc", "5e1", "two") makes it no number: nothing. So does a value
// beyond what the reading holds.
std::optional<std::int64_t> readTypedInteger(std::string_view text);
std::optional<double> readTypedAmount(std::string_view text);

// Points of an end-user account or a single code lie within -99999999.99 .. 99999999.99,
// compared with a slack of 1e-7 at either end.
inline constexpr double kPointsLimit = 99999999.99;
inline constexpr std::string_view kPointsLimitText = "99999999.99";
bool pointsWithinLimit(double points);

}  // namespace kd
