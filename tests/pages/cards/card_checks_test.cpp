// The card pages' own checks and texts at their byte boundaries: the creation window, the
// card-type forms and the batch query.
#include <gtest/gtest.h>

#include <string>

#include "pages/cards/card_batch_text.h"
#include "pages/cards/card_form_checks.h"
#include "service/json/json_document.h"

namespace kd {
namespace {

// Returns times copies of piece, or "" when times is 0 or less.
std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// An empty message means the fields pass; otherwise the message of the first failing field in
// check order is returned.
TEST(CardKeyAddChecks, FirstFailingFieldInOrder) {
    struct Case {
        const char* name;
        CardKeyAddFields fields;
        std::string message;
    };
    const CardKeyAddFields ok{1, 2, "", 10, ""};
    // Each case copies the passing fields and changes only what it names.
    auto with = [&](auto change) {
        CardKeyAddFields f = ok;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"all good, no head", ok, ""},
        {"no software", with([](auto& f) {
             // The count is made bad too, but the software message comes first, so software is
             // checked before count.
             f.appId = 0;
             f.count = 0;
         }),
         "请选择软件."},
        {"no card type", with([](auto& f) { f.cardTypeId = 0; }),
         "请选择卡类.如果没有请前往卡类列表创建卡类."},
        {"four letters with spaces", with([](auto& f) {
             // The escaped bytes count as a space: with the spaces left out, four letters remain,
             // which is within 1 to 4.
             f.head =
                 "a b\xE3\x80\x80"
                 "cd";
         }),
         ""},
        {"five letters", with([](auto& f) { f.head = "abcde"; }), "自定义头长度范围在1-4位之间."},
        {"one Chinese character", with([](auto& f) { f.head = "卡"; }), "自定义头不能包含中文"},
        {"two Chinese characters", with([](auto& f) { f.head = "卡密"; }), "自定义头不能包含中文"},
        {"Chinese then one letter", with([](auto& f) { f.head = "卡a"; }), ""},
        {"Chinese then two letters", with([](auto& f) { f.head = "卡ab"; }), ""},
        {"Chinese then three letters", with([](auto& f) { f.head = "卡abc"; }),
         "自定义头长度范围在1-4位之间."},
        {"one letter", with([](auto& f) { f.head = "a"; }), ""},
        {"count 0", with([](auto& f) { f.count = 0; }), "生成数量范围在1-100之间."},
        {"count -1", with([](auto& f) { f.count = -1; }), "生成数量范围在1-100之间."},
        {"count 1", with([](auto& f) { f.count = 1; }), ""},
        {"count 100", with([](auto& f) { f.count = 100; }), ""},
        {"count 101", with([](auto& f) { f.count = 101; }), "生成数量范围在1-100之间."},
        // A count typed as no number fails where the count's check stands.
        {"count no number", with([](auto& f) { f.count = std::nullopt; }),
         "生成数量范围在1-100之间."},
        {"no card type and count no number", with([](auto& f) {
             f.cardTypeId = 0;
             f.count = std::nullopt;
         }),
         "请选择卡类.如果没有请前往卡类列表创建卡类."},
        {"remarks of 400 bytes", with([](auto& f) { f.remarks = repeat("备", 200); }), ""},
        {"remarks of 401 bytes", with([](auto& f) { f.remarks = repeat("备", 200) + "x"; }),
         "请输入长度小于400的卡密备注."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardKeyAddProblem(c.fields), c.message) << c.name;
    }
    // Spaces of both kinds are removed at the ends and inside the head alike.
    EXPECT_EQ(cardKeyHeadWithoutSpaces(" a\xE3\x80\x80"
                                       "b c "),
              "abc");
}

TEST(CardTypeChecks, FirstFailingFieldInOrder) {
    // The name check comes after the software check. Time and tally only have upper bounds:
    // 5256000 and 99999999 pass, just above them fails, and negative values pass.
    const CardTypeFields ok{1, "月卡", 43200, 0, 1, ""};
    auto with = [&](auto change) {
        CardTypeFields f = ok;
        change(f);
        return f;
    };
    struct Case {
        const char* name;
        CardTypeFields fields;
        std::string message;
    };
    const Case cases[] = {
        {"all good", ok, ""},
        {"no software", with([](auto& f) {
             f.appId = 0;
             f.name.clear();
         }),
         "请选择软件."},
        {"empty name", with([](auto& f) { f.name.clear(); }), "请输入小于20位的卡类名称."},
        {"name of 20 bytes", with([](auto& f) { f.name = repeat("名", 10); }), ""},
        {"name of 21 bytes", with([](auto& f) { f.name = repeat("名", 10) + "x"; }),
         "请输入小于20位的卡类名称."},
        {"time at the limit", with([](auto& f) { f.time = 5256000; }), ""},
        {"time above", with([](auto& f) { f.time = 5256001; }), "卡类充值时间超过最大值."},
        {"negative time and tally", with([](auto& f) {
             f.time = -5;
             f.tally = -3;
         }),
         ""},
        {"tally at the limit", with([](auto& f) { f.tally = 99999999; }), ""},
        {"tally above", with([](auto& f) { f.tally = 99999999.01; }), "请输入小于8位的用户点数."},
        {"open 0", with([](auto& f) { f.open = 0; }), ""},
        {"open 50", with([](auto& f) { f.open = 50; }), ""},
        {"open -1", with([](auto& f) { f.open = -1; }), "多开数值范围在0-50之间."},
        {"open 51", with([](auto& f) { f.open = 51; }), "多开数值范围在0-50之间."},
        // A number typed as no number fails where its own check stands.
        {"time no number", with([](auto& f) { f.time = std::nullopt; }), "卡类充值时间超过最大值."},
        {"empty name and time no number", with([](auto& f) {
             f.name.clear();
             f.time = std::nullopt;
         }),
         "请输入小于20位的卡类名称."},
        {"tally no number", with([](auto& f) { f.tally = std::nullopt; }),
         "请输入小于8位的用户点数."},
        {"tally no number and open above", with([](auto& f) {
             f.tally = std::nullopt;
             f.open = 51;
         }),
         "请输入小于8位的用户点数."},
        {"time above and tally no number", with([](auto& f) {
             f.time = 5256001;
             f.tally = std::nullopt;
         }),
         "卡类充值时间超过最大值."},
        {"open no number", with([](auto& f) { f.open = std::nullopt; }), "多开数值范围在0-50之间."},
        {"remarks of 400 bytes", with([](auto& f) { f.remarks = repeat("x", 400); }), ""},
        {"remarks of 401 bytes", with([](auto& f) { f.remarks = repeat("x", 401); }),
         "请输入长度小于400的用户备注."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardTypeFormProblem(c.fields), c.message) << c.name;
    }
}

// Leaving an edit clamps only numbers above the limit down to it. Negative numbers, texts with
// letters and texts with commas stay as typed, full-width digits become plain ones, and an empty
// edit becomes "0".
TEST(CardTypeChecks, LeavingTheValueEditsClampsThem) {
    EXPECT_EQ(clampedCardTypeMinutes("5256000"), "5256000");
    EXPECT_EQ(clampedCardTypeMinutes("5256001"), "5256000");
    EXPECT_EQ(clampedCardTypeMinutes("99999999999"), "5256000");
    EXPECT_EQ(clampedCardTypeMinutes("-7"), "-7");        // a negative number stays
    EXPECT_EQ(clampedCardTypeMinutes("12abc"), "12abc");  // no number: left for the save
    EXPECT_EQ(clampedCardTypeMinutes("1,440"), "1,440");
    EXPECT_EQ(clampedCardTypeMinutes("１４４０"), "1440");
    EXPECT_EQ(clampedCardTypeMinutes(""), "0");
    // The tally is written with two decimals and clamped to 999999.00 here, even though the form
    // check allows up to 99999999.
    EXPECT_EQ(clampedCardTypeTally("1.5"), "1.50");
    EXPECT_EQ(clampedCardTypeTally("999999"), "999999.00");
    EXPECT_EQ(clampedCardTypeTally("999999.01"), "999999.00");
    EXPECT_EQ(clampedCardTypeTally("５"), "5.00");
    EXPECT_EQ(clampedCardTypeTally("1,000"), "1,000");
}

// Lines split at LF only: a final LF adds no line, so "\n" gives one empty line and "" gives none.
TEST(CardBatchText, LinesSplitAtLineFeeds) {
    struct Case {
        std::string text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},  // a final LF adds no line
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardBatchKeyLines(c.text), c.lines) << c.text;
    }
}

// A valid key is 32 to 36 bytes. A rewrite appends the mark to each bad line, drops empty lines
// and ends every line with LF. The last cases trace 499 keys plus one empty line as accepted, and
// 501 keys plus one empty line as too many.
TEST(CardBatchText, ChecksMarkBadLinesOnce) {
    const std::string k31 = repeat("a", 31);
    const std::string k32 = repeat("b", 32);
    const std::string k36 = repeat("c", 36);
    const std::string k37 = repeat("d", 37);
    const std::string mark = std::string(kCardBatchBadMark);
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        std::string rewritten;  // "" when the edit keeps its text
    };
    const Case cases[] = {
        {"nothing typed", "", std::string(kCardBatchEnterKeys), ""},
        {"only line breaks", "\n\n\n", std::string(kCardBatchEnterKeys), ""},
        {"32 and 36 bytes", k32 + "\n" + k36 + "\n", "", ""},
        {"31 and 37 bytes marked, empty lines dropped", k31 + "\n\n" + k32 + "\n" + k37,
         std::string(kCardBatchHasBadKeys), k31 + mark + "\n" + k32 + "\n" + k37 + mark + "\n"},
        {"a marked line is not marked again", k31 + mark + "\n", std::string(kCardBatchHasBadKeys),
         k31 + mark + "\n"},
        // The mark's 24 bytes bring a line of 10 to 14 into 32-36: it stays bad, never sent.
        {"a marked line of 10 bytes", repeat("f", 10) + mark + "\n" + k32,
         std::string(kCardBatchHasBadKeys), repeat("f", 10) + mark + "\n" + k32 + "\n"},
        {"a marked line of 14 bytes", repeat("g", 14) + mark, std::string(kCardBatchHasBadKeys),
         repeat("g", 14) + mark + "\n"},
        // Judged by length alone: a line that holds "----" but has 32-36 bytes is valid.
        {"dashes within the length", repeat("e", 28) + "----", "", ""},
        {"16 Chinese characters are 32 bytes", repeat("卡", 16), "", ""},
        {"500 lines", repeat(k32 + "\n", 499) + "\n", "", ""},
        {"501 lines with an empty one", repeat(k32 + "\n", 500) + "\n" + k32,
         std::string(kCardBatchTooMany), ""},
    };
    for (const Case& c : cases) {
        const CardBatchCheck check = checkCardBatchText(c.text);
        EXPECT_EQ(check.message, c.message) << c.name;
        // rewrite is true exactly when a rewritten text is expected.
        EXPECT_EQ(check.rewrite, !c.rewritten.empty()) << c.name;
        EXPECT_EQ(check.rewritten, c.rewritten) << c.name;
    }
    // Asking twice without editing leaves the text as the first rewrite made it, and still
    // bad: whatever its length, a marked line is never let through.
    for (const std::string& bad : {k31, repeat("h", 10), repeat("i", 14)}) {
        const CardBatchCheck first = checkCardBatchText(bad + "\n" + k32);
        const CardBatchCheck second = checkCardBatchText(first.rewritten);
        EXPECT_EQ(second.rewritten, first.rewritten) << bad;
        EXPECT_EQ(second.message, kCardBatchHasBadKeys) << bad;
    }
}

TEST(CardBatchText, KeysGoToTheirLinePositions) {
    const std::string k32 = repeat("b", 32);
    JsonDocument request;
    request.newDocument();
    // Each line keeps its index in data.info: the empty second line leaves null at index 1, and
    // the final LF adds nothing.
    addCardBatchKeys(k32 + "\n\n" + k32 + "x\n", request);
    EXPECT_EQ(request.toJson("data.info"),
              R"([{"cdkey":")" + k32 + R"("},null,{"cdkey":")" + k32 + R"(x"}])");
}

TEST(CardBatchText, ResultGroupsWithCountedHeaders) {
    const std::string rule = "--------------------------";
    auto header = [&](const char* label, int n) {
        return rule + "【" + label + std::to_string(n) + "个】" + rule + "\n\n";
    };
    JsonDocument reply;
    ASSERT_TRUE(reply.parse(
        R"({"data":{"type":0,"not":"K1\r\nK2\r\n","use":"U1","lock":"","null":"\r\nN2"}})"));
    // Each group's count is its CR LF item count: "K1\r\nK2\r\n" counts 2 because the trailing CR
    // LF adds nothing, and "\r\nN2" counts 2. CR LF turns into LF, and groups are separated by
    // "\n".
    EXPECT_EQ(cardBatchResultText(reply),
              header("正常的卡密", 2) + "K1\nK2\n" + "\n" + header("使用的卡密", 1) + "U1" + "\n" +
                  header("锁定的卡密", 0) + "\n" + header("不存在的卡密", 2) + "\nN2");
    JsonDocument empty;
    ASSERT_TRUE(empty.parse(R"({"data":{"type":0,"lock":null}})"));
    // Fields that are missing or null count 0, and their groups show only the header.
    EXPECT_EQ(cardBatchResultText(empty), header("正常的卡密", 0) + "\n" + header("使用的卡密", 0) +
                                              "\n" + header("锁定的卡密", 0) + "\n" +
                                              header("不存在的卡密", 0));
    // An empty text has 0 items, "a\r\n\r\nb" has 3, and a lone LF separates nothing.
    EXPECT_EQ(crLfItemCount(""), 0);
    EXPECT_EQ(crLfItemCount("a\r\n\r\nb"), 3);
    EXPECT_EQ(crLfItemCount("a\nb"), 1);  // only CR LF separates
}

}  // namespace
}  // namespace kd
