// The arithmetic of the time and points layers: the new expiry for a signed amount of a unit
// (passed expiries, month ends, leap days, the ends of the date range), the caps of more time, the
// key filters and the points delta.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "ui/oper_amounts.h"

namespace kd {
namespace {

DateTime at(const std::string& text) {
    const std::optional<DateTime> t = parseDateTime(text);
    EXPECT_TRUE(t.has_value()) << text;
    return t.value_or(DateTime{});
}

TEST(OperTime, NewExpiryForAnAmountOfAUnit) {
    const std::string now = "2026-12-14 09:30:00";
    struct Case {
        std::string base;
        std::int64_t amount;
        int unit;
        std::string result;  // "" when there is none
    };
    const Case cases[] = {
        // A future expiry moves by the amount.
        {"2027-01-10 08:00:00", 2, 1, "2027-01-10 10:00:00"},
        {"2027-01-10 08:00:00", 0, 1, "2027-01-10 08:00:00"},
        {"2027-01-10 08:00:00", -90, 0, "2027-01-10 06:30:00"},
        // A passed expiry: more time starts from now, less time from the expiry itself.
        {"2026-12-13 09:30:00", 1, 4, "2027-01-13 09:30:00"},
        {"2026-12-13 09:30:00", -1, 4, "2026-11-13 09:30:00"},
        {now, 3, 2, "2026-12-17 09:30:00"},
        // Months are 30 days and years 365: month ends and leap days roll over.
        {"2027-01-31 00:00:00", 1, 4, "2027-03-02 00:00:00"},
        {"2028-01-31 00:00:00", 1, 4, "2028-03-01 00:00:00"},
        {"2028-02-28 23:59:59", 1, 0, "2028-02-29 00:00:59"},
        {"2028-03-01 00:00:00", -1, 2, "2028-02-29 00:00:00"},
        {"2028-02-29 12:00:00", 1, 5, "2029-02-28 12:00:00"},
        {"2027-12-31 23:00:00", 1, 1, "2028-01-01 00:00:00"},
        {"2027-03-01 00:00:00", -1, 3, "2027-02-22 00:00:00"},
        // Large negative amounts in 64 bits: ten years back, across the epoch too.
        {"2027-01-01 00:00:00", -10, 5, "2017-01-03 00:00:00"},
        {"1975-06-01 00:00:00", -10, 5, "1965-06-03 00:00:00"},
        {"2027-01-01 00:00:00", -5256000, 0, "2017-01-03 00:00:00"},
        // Beyond the cap: more time counts as the cap; less time is never bounded.
        {"2027-01-01 00:00:00", 99999, 4, "2036-12-09 00:00:00"},
        {"2027-01-01 00:00:00", -20, 5, "2007-01-06 00:00:00"},
        {"2027-01-01 00:00:00", -5256001, 0, "2017-01-02 23:59:00"},
        {"2027-01-01 00:00:00", -522, 3, "2016-12-30 00:00:00"},
        {"2027-01-01 00:00:00", -std::numeric_limits<std::int64_t>::max(), 5, ""},
        {"2027-01-01 00:00:00", std::numeric_limits<std::int64_t>::min(), 0, ""},
        // Outside 0100-01-01 .. 9999-12-31 there is no result.
        {"9999-12-30 00:00:00", 2, 2, ""},
        {"9999-12-30 00:00:00", 1, 2, "9999-12-31 00:00:00"},
        {"0100-01-02 00:00:00", -1, 2, "100-01-01 00:00:00"},
        {"0100-01-02 00:00:00", -2, 2, ""},
        // No such unit.
        {"2027-01-10 08:00:00", 1, 6, ""},
        {"2027-01-10 08:00:00", 1, -1, ""},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> result =
            computeOperTime(at(c.base), at(now), c.amount, c.unit);
        EXPECT_EQ(result ? timeToText(*result) : "", c.result)
            << c.base << " " << c.amount << " unit " << c.unit;
    }
}

TEST(OperTime, SecondsRoundTripOverTheWholeRange) {
    for (const char* text : {"100-01-01 00:00:00", "1969-12-31 23:59:59", "1970-01-01 00:00:00",
                             "2000-02-29 12:34:56", "9999-12-31 23:59:59"}) {
        const std::optional<DateTime> back = dateTimeOfSeconds(secondsOfDateTime(at(text)));
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(timeToText(*back), text);
    }
    EXPECT_FALSE(dateTimeOfSeconds(secondsOfDateTime(at("100-01-01 00:00:00")) - 1));
    EXPECT_FALSE(dateTimeOfSeconds(secondsOfDateTime(at("9999-12-31 23:59:59")) + 1));
    EXPECT_EQ(secondsOfDateTime(at("1970-01-02 00:00:01")), 86401);
    EXPECT_EQ(timeDigits(at("2022-09-20 08:05:09")), 20220920080509);
}

TEST(OperTime, CapsHoldOnlyMoreTimeAndDifferForWeeksAndMonthsOnAUnitChange) {
    struct Case {
        std::int64_t amount;
        int unit;
        bool unitChanged;
        std::int64_t held;
    };
    const Case cases[] = {
        {5256001, 0, false, 5256000},
        {87601, 1, false, 87600},
        {3651, 2, false, 3650},
        {521, 3, false, 520},
        {521, 3, true, 521},
        {121, 4, false, 120},
        {121, 4, true, 121},
        {87600, 5, true, 10},
        // No lower bound: a negative amount stays as typed.
        {-5256001, 0, false, -5256001},
        {-87601, 1, true, -87601},
        {-522, 3, true, -522},
        {-121, 4, false, -121},
        {-11, 5, false, -11},
        {-3, 5, false, -3},
        {0, 2, false, 0},
        {999999, 9, false, 999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampOperTimeAmount(c.amount, c.unit, c.unitChanged), c.held)
            << c.amount << " unit " << c.unit << (c.unitChanged ? " (unit change)" : "");
    }
}

TEST(OperKeys, TimeAndPointsEditsTakeTheirCharacters) {
    struct Case {
        bool points;
        std::string text;
        std::int64_t ch;
        bool passes;
    };
    const Case cases[] = {
        {false, "525600", '0', true},    {false, "5256000", '1', false},
        {false, "-999999", '9', false},  {false, "", '-', true},
        {false, "12", '-', true},        {false, "-12", '-', false},
        {false, "12", 'a', false},       {false, "12", '.', false},
        {false, "5256000", 8, true},     {false, "5256000", 3, true},
        {false, "5256000", 22, true},    {false, "1", 0x4E00, false},
        {true, "1234567890", '1', true}, {true, "12345678901", '1', false},
        {true, "12.5", '.', false},      {true, "12", '.', true},
        {true, "-1", '-', false},        {true, "1", '-', true},
        {true, "1", 'e', false},         {true, "12345678901", 8, true},
    };
    for (const Case& c : cases) {
        const int length = static_cast<int>(c.text.size());
        const bool passes = c.points ? operTallyKeyPasses(c.text, length, c.ch)
                                     : operTimeKeyPasses(c.text, length, c.ch);
        EXPECT_EQ(passes, c.passes) << (c.points ? "points " : "time ") << c.text << " + " << c.ch;
    }
}

TEST(OperTally, DeltaIsClampedFormattedAndAdded) {
    struct Case {
        std::string text;
        std::optional<std::string> clamped;
        std::string onLeave;
    };
    const Case cases[] = {
        {"5", std::nullopt, "5.00"},
        {"", std::nullopt, "0.00"},
        {"-0.5", std::nullopt, "-0.50"},
        {"99999999.99", std::nullopt, "99999999.99"},
        {"99999999999", "99999999.99", "99999999.99"},
        {"-100000000", "-99999999.99", "-99999999.99"},
        {"123456789012345678901234567890", "99999999.99", "99999999.99"},
        {"abc", std::nullopt, "abc"},  // no number: left as typed, "oper" refuses it
        {"12-3", std::nullopt, "12-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampOperTallyText(c.text), c.clamped) << c.text;
        EXPECT_EQ(operTallyTextOnLeave(c.text), c.onLeave) << c.text;
    }
    EXPECT_EQ(addOperTally("12.50", "-0.5"), "12.00");
    EXPECT_EQ(addOperTally("99999999.99", "1"), "100000000.99");
    EXPECT_EQ(addOperTally("12.5", ""), "12.50");
    EXPECT_EQ(addOperTally("0.1", "0.2"), "0.30");
    EXPECT_EQ(addOperTally("12.50", "12-3"), std::nullopt);  // never 12 more
    EXPECT_EQ(addOperTally("1,000", "1"), std::nullopt);
}

}  // namespace
}  // namespace kd
