// The pure rules under the widgets: pager button patterns, field specs and lenient integers,
// date-time text, the converter's units, the dialog filter and path helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/date_layer.h"
#include "ui/open_file_dialog.h"
#include "ui/pager_bar.h"
#include "ui/row_data.h"
#include "ui/time_converter.h"

namespace kd {
namespace {

using Texts = std::vector<std::string>;

// Seven pages or fewer show every number. Beyond that, seven slots hold the first page, the last
// and a window. A current page up to 4 gives 1–5, and one from pages − 3 on gives the last five.
// Any other page shows with its two neighbours between two gaps, as page 16 of 20 shows 15, 16,
// 17. Zero or negative page counts give nothing.
TEST(PagerPatterns, ButtonTextsForPageCountAndCurrentPage) {
    struct Case {
        int pages;
        int current;
        Texts texts;
    };
    const Case cases[] = {
        {0, 1, {}},
        {-3, 1, {}},
        {1, 1, {"1"}},
        {3, 2, {"1", "2", "3"}},
        {7, 7, {"1", "2", "3", "4", "5", "6", "7"}},
        {8, 1, {"1", "2", "3", "4", "5", "...", "8"}},
        {8, 4, {"1", "2", "3", "4", "5", "...", "8"}},
        {8, 5, {"1", "...", "4", "5", "6", "7", "8"}},
        {9, 5, {"1", "...", "4", "5", "6", "...", "9"}},
        {20, 16, {"1", "...", "15", "16", "17", "...", "20"}},
        {20, 17, {"1", "...", "16", "17", "18", "19", "20"}},
        {20, 20, {"1", "...", "16", "17", "18", "19", "20"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pagerButtonTexts(c.pages, c.current), c.texts)
            << c.pages << " pages, page " << c.current;
    }
}

// Words are split on spaces; a trailing dash marks the field as text and is stripped from the key.
TEST(FieldSpec, WordsWithDashAreTextAndKeysLoseTheDash) {
    const std::vector<FieldSpecEntry> spec = parseFieldSpec("id appId user- token-");
    ASSERT_EQ(spec.size(), 4u);
    EXPECT_EQ(spec[0].key, "id");
    EXPECT_FALSE(spec[0].asText);
    EXPECT_EQ(spec[1].key, "appId");
    EXPECT_FALSE(spec[1].asText);
    EXPECT_EQ(spec[2].key, "user");
    EXPECT_TRUE(spec[2].asText);
    EXPECT_EQ(spec[3].key, "token");
    EXPECT_TRUE(spec[3].asText);
    EXPECT_TRUE(parseFieldSpec("").empty());
}

// Leading spaces and one sign are taken, and digits run to the first other character. Values past
// the int64 range saturate at its ends rather than wrapping. A second sign or no digit gives 0.
TEST(LeadingInt64, SpacesSignAndDigitsUpToTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"12a", 12},
        {"  -4", -4},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"4294967296", 4294967296LL},
        {"-9223372036854775808", INT64_MIN},
        {"99999999999999999999", INT64_MAX},
        {"--5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingInt64(c.text), c.value) << '"' << c.text << '"';
    }
}

// Separators may be dashes, slashes, dots or the date and time unit characters, and fields may
// have one digit. A date alone means midnight, and eight bare digits read as year, month and day.
TEST(DateText, LenientRuleAcceptsTheConsoleForms) {
    struct Case {
        const char* text;
        DateTime value;
    };
    const Case cases[] = {
        {"2022-09-20 14:05:09", {2022, 9, 20, 14, 5, 9}},
        {"2022/9/20 8:5:9", {2022, 9, 20, 8, 5, 9}},
        {"2022.9.20", {2022, 9, 20, 0, 0, 0}},
        {"2022年9月20日8时5分9秒", {2022, 9, 20, 8, 5, 9}},
        {"2024-02-29 23:59:59", {2024, 2, 29, 23, 59, 59}},
        {"20220920", {2022, 9, 20, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> t = parseDateTime(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(*t, c.value) << c.text;
    }
}

// Impossible dates and times, an empty field, a year below 100 and trailing text are all refused.
// textToDateTime then gives the default DateTime, which prints as year 100.
TEST(DateText, NotADateGivesNothingAndTheYear100Fallback) {
    for (const char* text : {"abc", "", "2022", "2023-02-29", "2022-13-01", "2022-09-20 24:00:00",
                             "2022-09-20 10:60", "2022--20", "0099-01-01", "2022-09-20x"}) {
        EXPECT_FALSE(parseDateTime(text).has_value()) << text;
        EXPECT_EQ(textToDateTime(text), DateTime{}) << text;
    }
    EXPECT_EQ(timeToText(DateTime{}), "100-01-01 00:00:00");
}

TEST(DateText, FormatAndMonthEnds) {
    EXPECT_EQ(timeToText({2022, 9, 20, 8, 5, 9}), "2022-09-20 08:05:09");
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400, so it has 29.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 4), 30);
    EXPECT_EQ(daysInMonth(2023, 12), 31);
    EXPECT_EQ(lastDayOfMonth({2024, 2, 10, 13, 1, 2}), (DateTime{2024, 2, 29, 0, 0, 0}));
}

// The tips give these minutes per unit: a year 525600, a month 43200 (thirty days), a week 10080,
// a day 1440 and an hour 60. The hour cap of 87600 is ten years of hours, matching the ten-year
// cap.
TEST(TimeConverterUnits, TipsAndMinutes) {
    struct Case {
        int unit;
        std::int64_t amount;
        const char* tip;
    };
    const Case cases[] = {
        {0, 2, "2 年 = 1051200 分"}, {0, 10, "10 年 = 5256000 分"}, {1, 3, "3 月 = 129600 分"},
        {2, 5, "5 周 = 50400 分"},   {3, 7, "7 天 = 10080 分"},     {4, 12, "12 小时 = 720 分"},
        {3, 0, "0 天 = 0 分"},
    };
    for (const Case& c : cases) {
        const TimeConverterUnit* unit = timeConverterUnit(c.unit);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(timeConverterTip(c.amount, *unit), c.tip);
    }
    EXPECT_EQ(timeConverterUnit(5), nullptr);
    EXPECT_EQ(timeConverterUnit(0)->largestAmount, 10);
    EXPECT_EQ(timeConverterUnit(4)->largestAmount, 87600);
}

// Pieces alternate name and pattern on "|". A ";" inside a pattern becomes a space, "*.*" becomes
// "*", and pairs join with ";;". A name with no pattern, or an empty text, matches everything.
TEST(DialogFilter, PiecesBecomeNameFilters) {
    EXPECT_EQ(dialogFilterText(""), "所有文件(*.*) (*)");
    EXPECT_EQ(dialogFilterText("文本文件|*.txt"), "文本文件 (*.txt)");
    EXPECT_EQ(dialogFilterText("图片文件|*.jpg;*.png;*.bmp"), "图片文件 (*.jpg *.png *.bmp)");
    EXPECT_EQ(dialogFilterText("文本|*.txt|全部|*.*"), "文本 (*.txt);;全部 (*)");
    EXPECT_EQ(dialogFilterText("压缩包"), "压缩包 (*)");
}

// Only the last path component counts: its last dot starts the extension unless a space follows
// it, and the name without extension drops just that one extension.
TEST(PathHelpers, ExtensionAndFileName) {
    EXPECT_EQ(fileExtension("/a/b.tar.gz"), ".gz");
    EXPECT_EQ(fileExtension("/a/readme"), "");
    EXPECT_EQ(fileExtension("/a.b/file"), "");
    EXPECT_EQ(fileExtension("/a/b.x y"), "");
    EXPECT_EQ(fileNameOfPath("/a/b.zip", false), "b");
    EXPECT_EQ(fileNameOfPath("/a/b.zip", true), "b.zip");
    EXPECT_EQ(fileNameOfPath("/a/b/", true), "");
    EXPECT_EQ(fileNameOfPath("b.tar.gz", false), "b.tar");
}

}  // namespace
}  // namespace kd
