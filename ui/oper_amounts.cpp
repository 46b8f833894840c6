/*
 * Holds the arithmetic behind the time and points layers, with no UI calls. An expiry moves
 * through whole seconds. A DateTime is converted to seconds since 1970-01-01, the held amount
 * times the unit's length in seconds is added, and the sum is converted back only when it stays
 * within years 100 to 9999. Points go through readTypedAmount and twoDecimals, with the delta held
 * to kPointsLimit. The key filters judge one typed character against the edit's current text and
 * length.
 */
#include "ui/oper_amounts.h"

#include "service/amount_text.h"
#include "ui/row_data.h"

namespace kd {

namespace {

// Rows follow OperTimeUnit's field order: code, minutes per unit, cap on unit change, cap on typed
// text. operTimeUnit finds a row by its code.
constexpr OperTimeUnit kUnits[] = {
    {0, 1, 5256000, 5256000}, {1, 60, 87600, 87600}, {2, 1440, 3650, 3650},
    {3, 10080, 521, 520},     {4, 43200, 121, 120},  {5, 525600, 10, 10},
};

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Counting years from March puts the leap day at the end of each year, so the day of the year
    // needs no leap test; each 400-year era has 146097 days. Example: 1970-01-01 gives 0, and
    // 2000-03-01 gives 11017.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
    // The inverse of daysFromCivil: the same March-based years and 400-year eras, worked backward
    // from the day count.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Further back than the whole date range (0100 .. 9999) reaches.
constexpr std::int64_t kMostSecondsBack = -400'000'000'000;

bool holds(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

bool isEditingKey(std::int64_t ch) {
    return ch == 8 || ch == 3 || ch == 22;
}

}  // namespace

const OperTimeUnit* operTimeUnit(std::int64_t code) {
    for (const OperTimeUnit& u : kUnits) {
        if (u.code == code) {
            return &u;
        }
    }
    return nullptr;
}

std::int64_t clampOperTimeAmount(std::int64_t amount, std::int64_t unitCode, bool unitChanged) {
    const OperTimeUnit* unit = operTimeUnit(unitCode);
    if (unit == nullptr) {
        return amount;
    }
    const std::int64_t cap = unitChanged ? unit->capOnUnitChange : unit->capOnTextChange;
    return amount > cap ? cap : amount;
}

std::int64_t secondsOfDateTime(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::optional<DateTime> dateTimeOfSeconds(std::int64_t seconds) {
    // The bounds are computed once, on the first call.
    static const std::int64_t first = secondsOfDateTime(DateTime{100, 1, 1, 0, 0, 0});
    static const std::int64_t last = secondsOfDateTime(DateTime{9999, 12, 31, 23, 59, 59});
    if (seconds < first || seconds > last) {
        return std::nullopt;
    }
    // Example: -1 gives days 0 and rest -1, which the correction below turns into day -1 and rest
    // 86399, that is 1969-12-31 23:59:59.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {  // before 1970: division rounds toward zero
        rest += 86400;
        --days;
    }
    std::int64_t y = 0;
    std::int64_t m = 0;
    std::int64_t d = 0;
    civilFromDays(days, y, m, d);
    DateTime t;
    t.year = static_cast<int>(y);
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    t.minute = static_cast<int>(rest / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t timeDigits(const DateTime& t) {
    // Every field after the year stays below 100, so comparing these numbers orders the
    // date-times. Example: 0100-01-02 03:04:05 gives 1000102030405.
    return ((((static_cast<std::int64_t>(t.year) * 100 + t.month) * 100 + t.day) * 100 + t.hour) *
                100 +
            t.minute) *
               100 +
           t.second;
}

bool isTimePassed(const DateTime& t, const DateTime& now) {
    // An expiry equal to now counts as passed.
    return timeDigits(now) >= timeDigits(t);
}

std::optional<DateTime> computeOperTime(const DateTime& base, const DateTime& now,
                                        std::int64_t amount, std::int64_t unitCode) {
    const OperTimeUnit* unit = operTimeUnit(unitCode);
    if (unit == nullptr) {
        return std::nullopt;
    }
    // Only adding to a passed expiry starts from now; subtracting, or adding to a future expiry,
    // starts from the base.
    const DateTime from = amount > 0 && isTimePassed(base, now) ? now : base;
    // The unit-change cap is applied here, so a positive amount is bounded before it is
    // multiplied.
    const std::int64_t held = clampOperTimeAmount(amount, unitCode, true);
    // Nothing bounds a negative amount: one that leads out of the date range (whatever its
    // size, so the product never overflows) has no result.
    const std::int64_t unitSeconds = unit->minutesPerUnit * 60;
    // The test divides instead of multiplying. Example: for minutes unitSeconds is 60, so any
    // amount below -6666666666 has no result.
    if (held < kMostSecondsBack / unitSeconds) {
        return std::nullopt;
    }
    return dateTimeOfSeconds(secondsOfDateTime(from) + held * unitSeconds);
}

bool operTimeKeyPasses(std::string_view text, int length, std::int64_t ch) {
    if (ch >= '0' && ch <= '9') {
        // Digits stop once the edit holds 7 characters, a minus sign included.
        return length < 7;
    }
    if (ch == '-') {
        return !holds(text, '-');
    }
    return isEditingKey(ch);
}

bool operTallyKeyPasses(std::string_view text, int length, std::int64_t ch) {
    if (ch >= '0' && ch <= '9') {
        // A digit is still accepted at 10 characters, so the edit can reach 11.
        return length <= 10;
    }
    if (ch == '-' || ch == '.') {
        // At most one minus sign and one point are allowed, anywhere in the text.
        return !holds(text, static_cast<char>(ch));
    }
    return isEditingKey(ch);
}

std::optional<std::string> clampOperTallyText(std::string_view text) {
    const std::optional<double> x = readTypedAmount(text);
    // The 1e-7 margin keeps a value that equals the limit but was read with rounding error from
    // being rewritten.
    if (x && *x - kPointsLimit > 1e-7) {
        return std::string(kPointsLimitText);
    }
    if (x && *x + kPointsLimit < -1e-7) {
        return "-" + std::string(kPointsLimitText);
    }
    return std::nullopt;
}

std::string operTallyTextOnLeave(std::string_view text) {
    const std::optional<double> x = readTypedAmount(text);
    if (!x) {
        return std::string(text);
    }
    return clampOperTallyText(text).value_or(twoDecimals(*x));
}

std::optional<std::string> addOperTally(std::string_view points, std::string_view delta) {
    const std::optional<double> base = readTypedAmount(points);
    const std::optional<double> change = readTypedAmount(delta);
    if (!base || !change) {
        return std::nullopt;
    }
    return twoDecimals(*base + *change);
}

}  // namespace kd
