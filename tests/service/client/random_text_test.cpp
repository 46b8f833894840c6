/*
 * Pins down the small text helpers used to build requests. Random digit strings and integers must
 * keep to their ranges and differ between quick calls, HTTP dates are written in GMT from a local
 * time, and byte lengths count every byte, including zero bytes.
 */
#include "service/random_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace kd {
namespace {

TEST(RandomText, DigitsByMode) {
    struct Case {
        int mode;
        std::string allowed;
    };
    // Mode 1 gives odd digits, 2 even ones, and 7 also gives even ones. With 200 digits every
    // allowed digit is expected to appear.
    const Case cases[] = {{0, "0123456789"}, {1, "13579"}, {2, "02468"}, {7, "02468"}};
    for (const Case& c : cases) {
        const std::string digits = randomDigits(200, c.mode);
        ASSERT_EQ(digits.size(), 200u);
        std::set<char> seen(digits.begin(), digits.end());
        EXPECT_EQ(std::string(seen.begin(), seen.end()), c.allowed) << "mode " << c.mode;
    }
    // A zero or negative count gives an empty string.
    EXPECT_EQ(randomDigits(0), "");
    EXPECT_EQ(randomDigits(-3), "");
}

TEST(RandomText, QuickCallsDiffer) {
    // The captcha address must be new on every fetch, even within one tick of the clock.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        seen.insert(randomDigits(16));
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(RandomText, BetweenStaysInRange) {
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = randomBetween(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 5);
        sawLow |= v == 1;
        sawHigh |= v == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    for (int i = 0; i < 100; ++i) {
        EXPECT_GE(randomBetween(0, 0), 0);  // high 0 is the largest int
    }
    EXPECT_EQ(randomBetween(7, 7), 7);
}

TEST(HttpDate, WritesTheGmtTimeOfALocalTime) {
    // TZ is process-wide, so its previous value is saved here and restored, followed by tzset, at
    // the end.
    const char* saved = std::getenv("TZ");
    const std::string savedTz = saved ? saved : "";
    setenv("TZ", "CST-8", 1);  // China Standard Time, no tz database needed
    tzset();
    std::tm local{};
    local.tm_year = 2019 - 1900;
    local.tm_mon = 8;
    local.tm_mday = 9;
    local.tm_hour = 14;
    local.tm_min = 42;
    local.tm_sec = 23;
    // 14:42:23 local, less the 8 hours of CST-8, is 06:42:23 GMT.
    EXPECT_EQ(httpDateText(local), "Mon, 09 Sep 2019 06:42:23 GMT");
    local.tm_hour = 3;  // crosses midnight backwards into Sunday
    // 03:42 on the 9th, less 8 hours, is 19:42 on the 8th.
    EXPECT_EQ(httpDateText(local), "Sun, 08 Sep 2019 19:42:23 GMT");
    if (saved) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(HttpDate, NowIsCurrentUtc) {
    const std::time_t before = std::time(nullptr);
    const std::string text = httpDateText();
    // "Www, DD Mmm YYYY HH:MM:SS GMT" is 29 characters; only the year is compared, taken from the
    // clock just before the call.
    ASSERT_EQ(text.size(), 29u);
    EXPECT_EQ(text.substr(25), " GMT");
    std::tm utc{};
    gmtime_r(&before, &utc);
    const std::string year = " " + std::to_string(utc.tm_year + 1900) + " ";
    EXPECT_NE(text.find(year), std::string::npos) << text;
}

TEST(BytesLength, CountsBytes) {
    EXPECT_EQ(bytesLength(""), 0u);
    EXPECT_EQ(bytesLength(std::string("a\0b", 3)), 3u);
}

}  // namespace
}  // namespace kd
