/*
 * Checks that censusDayHeaders turns a time into the month-day headers of the seven days before it
 * in the local zone, across month ends, a leap February, a year end and both Berlin clock changes,
 * and that setCensusClock replaces and restores the clock behind censusNow. The fixture saves TZ
 * before each test and restores or unsets it afterwards, because localTime changes the process
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "pages/software/census_days.h"

namespace kd {
namespace {

// Seconds of a local date-time in the given zone.
std::time_t localTime(const char* zone, int year, int month, int day, int hour, int minute) {
    setenv("TZ", zone, 1);
    // tzset makes the new TZ take effect before mktime reads it.
    tzset();
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // With -1, mktime decides itself whether daylight time applies, so 00:30 on 1 April in Berlin
    // resolves to summer time.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class CensusDays : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            m_savedTz = tz;
        }
    }
    void TearDown() override {
        if (m_savedTz) {
            setenv("TZ", m_savedTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // tzset again so that later code in the process sees the restored zone.
        tzset();
    }
    std::optional<std::string> m_savedTz;
};

TEST_F(CensusDays, SevenDaysBeforeTodayAcrossMonthsYearsAndClockChanges) {
    using Days = std::array<std::string, 7>;  // 1 day ago first
    struct Case {
        const char* what;
        const char* zone;
        int year, month, day, hour, minute;
        Days headers;
    };
    const Case cases[] = {
        {"3 March, no 29 February",
         "Asia/Shanghai",
         2023,
         3,
         3,
         10,
         0,
         {"03-02", "03-01", "02-28", "02-27", "02-26", "02-25", "02-24"}},
        {"1 March of a leap year",
         "Asia/Shanghai",
         2024,
         3,
         1,
         23,
         59,
         {"02-29", "02-28", "02-27", "02-26", "02-25", "02-24", "02-23"}},
        {"New Year's morning",
         "Asia/Shanghai",
         2026,
         1,
         1,
         0,
         0,
         {"12-31", "12-30", "12-29", "12-28", "12-27", "12-26", "12-25"}},
        // The night after clocks went forward: 24 hours back would still be 30 March.
        {"after a 23-hour day",
         "Europe/Berlin",
         2024,
         4,
         1,
         0,
         30,
         {"03-31", "03-30", "03-29", "03-28", "03-27", "03-26", "03-25"}},
        {"late on a 25-hour day",
         "Europe/Berlin",
         2024,
         10,
         27,
         23,
         30,
         {"10-26", "10-25", "10-24", "10-23", "10-22", "10-21", "10-20"}},
    };
    for (const Case& c : cases) {
        const std::time_t now = localTime(c.zone, c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_EQ(censusDayHeaders(now), c.headers) << c.what;
    }
}

TEST_F(CensusDays, ClockCanBeSetAndRestored) {
    setCensusClock([] { return std::time_t{86400 * 365}; });
    EXPECT_EQ(censusNow(), 86400 * 365);
    // Passing nullptr returns censusNow to the system clock, checked to within 5 seconds.
    setCensusClock(nullptr);
    EXPECT_NEAR(static_cast<double>(censusNow()), static_cast<double>(std::time(nullptr)), 5.0);
}

}  // namespace
}  // namespace kd
