// The seven-day statistics window: its date headers from the set clock, the request, and how
// replies of any length fill the cells.

#include <cstdlib>
#include <ctime>
#include <optional>

#include "pages/family/view_slot.h"
#include "pages/software/app_census_window.h"
#include "pages/software/census_days.h"
#include "tests/pages/software/software_fixture.h"

namespace kd::testing {
namespace {

class AppCensusTest : public SoftwareTest {
protected:
    // Saves TZ and pins the zone, then fixes the window's clock so the headers come from a known
    // local time. tzset makes the C time functions read the new TZ.
    void SetUp() override {
        SoftwareTest::SetUp();
        if (const char* zone = std::getenv("TZ")) {
            m_zone = zone;
        }
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        // tm_year counts from 1900 and tm_mon from 0; tm_isdst of -1 lets mktime decide whether
        // daylight time applies.
        std::tm march{};  // 3 March 2023, 10:00, a year without 29 February
        march.tm_year = 123;
        march.tm_mon = 2;
        march.tm_mday = 3;
        march.tm_hour = 10;
        march.tm_isdst = -1;
        const std::time_t now = std::mktime(&march);
        setCensusClock([now] { return now; });
    }
    // Clears the clock and restores TZ, then closes a window left open so the next test opens a
    // fresh one.
    void TearDown() override {
        setCensusClock(nullptr);
        if (m_zone) {
            setenv("TZ", m_zone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        if (appCensusWindow().isLive()) {
            kit::click(appCensusWindow().element("out"));
        }
        SoftwareTest::TearDown();
    }
    // The day cells are children of the row element, with ids 1 to 7.
    static std::string cell(const char* row, int day) {
        return kit::text(kit::childById(appCensusWindow().element(row), day));
    }
    std::vector<std::string> row(const char* name) const {
        std::vector<std::string> cells;
        for (int day = 1; day <= 7; ++day) {
            cells.push_back(cell(name, day));
        }
        return cells;
    }
    void openWith(const json& reply) {
        service().reply("getAppCensus", jsonReply(reply));
        openAppCensusWindow(R"({"appId":4})");
        ASSERT_TRUE(settled());
    }

    std::optional<std::string> m_zone;
};

// Each of the seven counts is base plus a fixed offset from 0 to 6, so day(10) gives userReg 10
// and cdkeyLogin 16.
json day(int base) {
    return {{"userReg", base},       {"userRec", base + 1},  {"userExp", base + 2},
            {"userLogin", base + 3}, {"cdkeyAct", base + 4}, {"cdkeyExp", base + 5},
            {"cdkeyLogin", base + 6}};
}

TEST_F(AppCensusTest, HeadersAreTheSevenDaysBeforeTodayAcrossTheMonthEnd) {
    openWith({{"status", 200}, {"data", json::array()}});
    EXPECT_EQ(waitForRequest("getAppCensus"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":4}})"));
    EXPECT_EQ(kit::text(appCensusWindow().element("title")), "软件七日数据统计");
    // The headers run back from the day before the clock, newest first. "02-28" follows "03-01"
    // because that year has no 29 February.
    const std::vector<std::string> days{"03-02", "03-01", "02-28", "02-27",
                                        "02-26", "02-25", "02-24"};
    EXPECT_EQ(row("userTime"), days);
    EXPECT_EQ(row("cdkeyTime"), days);
}

TEST_F(AppCensusTest, RepliesFillTheirDaysAndNoMore) {
    // Three entries fill days 1 to 3; the other four cells show "-".
    openWith({{"status", 200}, {"data", json::array({day(10), day(20), day(30)})}});
    EXPECT_EQ(row("userReg"), (std::vector<std::string>{"10", "20", "30", "-", "-", "-", "-"}));
    EXPECT_EQ(row("cdkeyLogin"), (std::vector<std::string>{"16", "26", "36", "-", "-", "-", "-"}));

    // Nine entries are sent, but only the first seven show, from 100 to 700.
    json nine = json::array();
    for (int i = 1; i <= 9; ++i) {
        nine.push_back(day(i * 100));
    }
    nine[0].erase("userExp");       // a missing count shows 0
    nine[1]["userLogin"] = "1234";  // a count sent as digits shows as that number
    openWith({{"status", 200}, {"data", nine}});
    EXPECT_EQ(row("userReg"),
              (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700"}));
    EXPECT_EQ(cell("userExp", 1), "0");
    EXPECT_EQ(cell("userLogin", 2), "1234");
}

TEST_F(AppCensusTest, AFailureKeepsTheDatesAndTheLayoutsCells) {
    // A failed reply shows its message as the toast but keeps the date headers and the "-" cells.
    openWith({{"status", 500}, {"msg", "统计失败"}});
    EXPECT_EQ(currentToast(), "统计失败");
    EXPECT_EQ(cell("userTime", 1), "03-02");
    EXPECT_EQ(row("cdkeyAct"), std::vector<std::string>(7, "-"));
}

}  // namespace
}  // namespace kd::testing
