// The account pages' own rules that need no page: monitor state, binding data, renewal
// amounts, money texts, which links may reach the browser, and the local QR encoder.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "pages/account/personal_info_page.h"
#include "pages/account/renew_window.h"
#include "pages/family/view_slot.h"
#include "platform/qr_encode.h"
#include "platform/shell.h"

namespace kd {
namespace {

// Formats t as local time in "YYYY-MM-DD HH:MM:SS", so each case can be written relative to the
// same `now` that monitorStateText is given; localtime_r fills tm in the local zone, and the
// 32-byte buffer holds the 19 characters plus the terminator.
std::string localText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

TEST(AccountHomeLogic, MonitorStateFollowsWholeMinutesSinceLastActivity) {
    const std::time_t now = std::time(nullptr);
    const std::string unbound = "APP监控端未绑定,请您扫码绑定.";
    const std::string offline = "APP监控端已掉线,请检查APP是否正常运行.";
    const std::string running = "APP监控端运行正常.";
    struct Case {
        std::string activeTime;
        std::string expected;
    };
    // The cases sit on each side of the cut-off. 16 minutes ago is offline, while 15 minutes 59
    // seconds still counts as running because only whole minutes count. An empty time means
    // unbound, and a time an hour ahead is still running. A long-past time and one that cannot be
    // read are both offline.
    const Case cases[] = {
        {"", unbound},
        {localText(now - 16 * 60), offline},
        {localText(now - (15 * 60 + 59)), running},  // 15 whole minutes
        {localText(now), running},
        {localText(now + 3600), running},  // a clock ahead of ours
        {"2020-01-01 08:00:00", offline},
        {"not a time", offline},
    };
    for (const Case& c : cases) {
        // `now` is passed in rather than read inside the call, so the cases cannot drift across a
        // minute boundary between building them and checking them.
        EXPECT_EQ(monitorStateText(c.activeTime, now), c.expected) << c.activeTime;
    }
}

TEST(AccountHomeLogic, BindingDataIsCompactWithIdFirst) {
    // The id comes before the key, and there are no spaces: the exact text is what ends up in the
    // binding QR code.
    EXPECT_EQ(monitorBindingData(7, "ab-12"), R"({"userid":7,"userkey":"ab-12"})");
    // A key is always a JSON string, quotes escaped.
    EXPECT_EQ(monitorBindingData(0, "a\"b"), R"({"userid":0,"userkey":"a\"b"})");
}

TEST(AccountHomeLogic, RenewAmountsByPriceChoice) {
    // The array index is the price id: ids 1 through 8 give the amounts from 10 to 2000, and ids 0
    // and 9 give 0. A negative id is checked below, outside the table.
    const double expected[] = {0, 10, 30, 50, 100, 300, 500, 1000, 2000, 0};
    for (int id = 0; id <= 9; ++id) {
        EXPECT_DOUBLE_EQ(renewAmountForPriceId(id), expected[id]) << id;
    }
    EXPECT_DOUBLE_EQ(renewAmountForPriceId(-1), 0);
}

TEST(AccountHomeLogic, MoneyHasExactlyTwoDecimals) {
    EXPECT_EQ(twoDecimals(12.5), "12.50");
    EXPECT_EQ(twoDecimals(0), "0.00");
    EXPECT_EQ(twoDecimals(99), "99.00");
    // 1.999 rounds up to "2.00", and -0.001 rounds to zero and shows no minus sign, while -3.456
    // keeps its sign as "-3.46".
    EXPECT_EQ(twoDecimals(1.999), "2.00");
    EXPECT_EQ(twoDecimals(-0.001), "0.00");
    EXPECT_EQ(twoDecimals(-3.456), "-3.46");
}

TEST(AccountHomeLogic, OnlyWebAddressesAreWebAddresses) {
    for (const char* yes : {"http://a.cn", "https://a.cn/pay?x=1", "HTTPS://A.CN"}) {
        EXPECT_TRUE(platform::isWebAddress(yes)) << yes;
    }
    // A scheme with nothing after it, any other scheme and a bare host are all rejected.
    for (const char* no : {"", "http://", "ftp://a.cn", "file:///etc/passwd", "javascript:x",
                           "httpx://a", "tencent://message/?uin=1", "a.cn"}) {
        EXPECT_FALSE(platform::isWebAddress(no)) << no;
    }
}

// Compares the 7x7 block with its top-left module at (top, left) against the finder pattern, with
// true standing for a dark module.
bool finderAt(const platform::QrModules& m, std::size_t top, std::size_t left) {
    // The 7x7 finder: dark ring, light ring, dark 3x3 core.
    for (std::size_t y = 0; y < 7; ++y) {
        for (std::size_t x = 0; x < 7; ++x) {
            const bool ring = y == 0 || y == 6 || x == 0 || x == 6;
            const bool core = y >= 2 && y <= 4 && x >= 2 && x <= 4;
            if (m[top + y][left + x] != (ring || core)) {
                return false;
            }
        }
    }
    return true;
}

TEST(AccountHomeLogic, QrModulesAreASquareCodeWithFinders) {
    const auto modules = platform::qrEncode(R"({"userid":7,"userkey":"0f8e-中文"})");
    ASSERT_TRUE(modules.has_value());
    const std::size_t n = modules->size();
    ASSERT_GE(n, 21u);
    // Each QR version is 17 + 4·v modules wide, so the smallest width is 21 and any valid width
    // leaves a multiple of 4 after taking 17 away.
    EXPECT_EQ((n - 17) % 4, 0u);  // a QR version's width
    for (const auto& row : *modules) {
        ASSERT_EQ(row.size(), n);
    }
    EXPECT_TRUE(finderAt(*modules, 0, 0));
    // The three finders sit in the top-left, top-right and bottom-left corners; the bottom-right
    // has none.
    EXPECT_TRUE(finderAt(*modules, 0, n - 7));
    EXPECT_TRUE(finderAt(*modules, n - 7, 0));
    // The same text always gives the same code; another text another one.
    EXPECT_EQ(platform::qrEncode(R"({"userid":7,"userkey":"0f8e-中文"})"), modules);
    EXPECT_NE(platform::qrEncode(R"({"userid":7,"userkey":"0f8e-中文!"})"), modules);
}

TEST(AccountHomeLogic, QrRefusesWhatNoCodeHolds) {
    // 4000 bytes is more than the largest QR version can hold in byte mode.
    EXPECT_FALSE(platform::qrEncode(std::string(4000, 'x')).has_value());
    // The string is built with an explicit length of 3, so the NUL byte is kept inside it and is
    // not taken as the end.
    EXPECT_FALSE(platform::qrEncode(std::string("a\0b", 3)).has_value());
}

}  // namespace
}  // namespace kd
