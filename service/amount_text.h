#pragma once
// Money and points amounts as the forms show, read and bound them.

#include <string>
#include <string_view>

namespace kd {

// An amount with exactly two decimals, to the nearest hundredth ("12.50"; never "-0.00").
std::string twoDecimals(double value);

// The real number typed into an edit: full-width forms folded, then the leading decimal number
// (blanks, sign, digits, point, fraction, exponent); 0 when the text starts with no number.
double realOfText(std::string_view text);

// Points of an end-user account or a single code lie within -99999999.99 .. 99999999.99,
// compared with a slack of 1e-7 at either end.
inline constexpr double kPointsLimit = 99999999.99;
inline constexpr std::string_view kPointsLimitText = "99999999.99";
bool pointsWithinLimit(double points);

}  // namespace kd
