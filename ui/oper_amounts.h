#pragma once
// What the time and points layers of the edit windows compute: an expiry moved by a signed
// amount of minutes, hours, days, weeks, months (30 days) or years (365 days), and points moved
// by a signed delta; the caps of the amounts and the keys their edits accept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/date_layer.h"

namespace kd {

// "oper" of a time layer (or the time converter) or of the points layer with an amount that is
// no number: the layer stays open with the message.
inline constexpr const char* kOperTimeNotNumberText = "请输入正确的时间数值.";
inline constexpr const char* kOperTallyNotNumberText = "请输入正确的点数数值.";

// Unit codes 0 minute, 1 hour, 2 day, 3 week, 4 month, 5 year. An amount is held to the cap
// at the top only (a negative amount is never changed); the cap applied when the unit is
// changed is one step larger for weeks and months than the one applied to a typed amount.
struct OperTimeUnit {
    int code;
    std::int64_t minutesPerUnit;
    std::int64_t capOnUnitChange;
    std::int64_t capOnTextChange;
};
const OperTimeUnit* operTimeUnit(std::int64_t code);  // nullptr outside 0..5

// The amount held to the unit's cap; an unknown unit leaves it unchanged.
std::int64_t clampOperTimeAmount(std::int64_t amount, std::int64_t unitCode, bool unitChanged);

// Whole seconds since 1970-01-01 00:00:00 of the calendar (no time zone), and back;
// nullopt outside 0100-01-01 00:00:00 .. 9999-12-31 23:59:59.
std::int64_t secondsOfDateTime(const DateTime& t);
std::optional<DateTime> dateTimeOfSeconds(std::int64_t seconds);

// The year followed by month, day, hour, minute and second as two digits each, as one number.
std::int64_t timeDigits(const DateTime& t);
bool isTimePassed(const DateTime& t, const DateTime& now);

// The new expiry: base + amount units. Time added to an expiry that has passed starts from
// now; a negative or zero amount works from the base itself. nullopt for an unknown unit or a
// result outside the date range.
std::optional<DateTime> computeOperTime(const DateTime& base, const DateTime& now,
                                        std::int64_t amount, std::int64_t unitCode);

// Key filters of the two amount edits: whether a typed character (code point) may go into an
// edit holding `text` (`length` characters). Backspace (8), copy (3) and paste (22) pass.
bool operTimeKeyPasses(std::string_view text, int length, std::int64_t ch);
bool operTallyKeyPasses(std::string_view text, int length, std::int64_t ch);

// The points delta held to the points limit: the limit's text when beyond it, else nullopt
// (the text stays as typed, also when it is no number).
std::optional<std::string> clampOperTallyText(std::string_view text);
// The delta when its edit is left: clamped, or rewritten with two decimals ("" gives 0.00); a
// text that is no number stays as typed.
std::string operTallyTextOnLeave(std::string_view text);
// Points plus the delta, with two decimals; not bounded (the window's save checks it). Nothing
// when either text is no number.
std::optional<std::string> addOperTally(std::string_view points, std::string_view delta);

}  // namespace kd
