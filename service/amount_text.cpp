/*
 * Formats amounts with two decimals and reads numbers a user typed. Input is folded by
 * foldFullWidth and trimmed of blanks, then parsed: integers by from_chars, amounts by a hand
 * check of their shape followed by from_chars. A blank field reads as zero; any other malformed
 * text reads as nothing.
 */
#include "service/amount_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "service/json/json_number.h"

namespace kd {

namespace {
// Tolerance that lets a value over the limit by rounding error alone pass pointsWithinLimit.
constexpr double kSlack = 1e-7;
}  // namespace

std::string twoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text(buffer);
    // A small negative such as -0.001 prints as "-0.00"; it shows as "0.00".
    if (text == "-0.00") {
        text = "0.00";
    }
    return text;
}

namespace {

bool isBlank(char c) {
    // '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The folded text without the blanks around it.
std::string trimmedFolded(std::string_view text) {
    std::string folded = foldFullWidth(text);
    const auto first = std::find_if_not(folded.begin(), folded.end(), isBlank);
    const auto last = std::find_if_not(folded.rbegin(), folded.rend(), isBlank).base();
    // All blanks: first meets last and the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

std::optional<std::int64_t> readTypedInteger(std::string_view text) {
    const std::string number = trimmedFolded(text);
    if (number.empty()) {
        return 0;
    }
    std::string_view digits = number;
    if (digits.front() == '+') {
        digits.remove_prefix(1);  // from_chars takes "-" only
        // "+-5" would otherwise parse as -5.
        if (!digits.empty() && digits.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value past the int64 range sets ec; trailing text such as "12a" leaves end short of the
    // text.
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> readTypedAmount(std::string_view text) {
    const std::string number = trimmedFolded(text);
    if (number.empty()) {
        return 0.0;
    }
    // One leading sign is skipped before the shape check.
    std::size_t at = number.front() == '+' || number.front() == '-' ? 1 : 0;
    const std::size_t digitsFrom = at;
    std::size_t digits = 0;
    bool point = false;
    for (; at < number.size(); ++at) {
        if (isDigit(number[at])) {
            ++digits;
        } else if (number[at] == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;  // a separator, an exponent, a letter, a second sign or point
        }
    }
    // "+", "-", "." and "-." hold no digit.
    if (digits == 0) {
        return std::nullopt;
    }
    // The shape is checked above: from_chars only turns it into a value (no "inf", no exponent).
    const std::string_view body = std::string_view(number).substr(digitsFrom);
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The sign was left out of body and is applied here; "-0" gives -0.0.
    return number.front() == '-' ? -value : value;
}

// For a limit L, L + 5e-8 passes and L + 1e-6 fails; the same holds below -L.
bool pointsWithinLimit(double points) {
    // A NaN compares false both ways: refused too.
    return points - kPointsLimit <= kSlack && points + kPointsLimit >= -kSlack;
}

}  // namespace kd
