/*
 * Tests the import line parser: splitting a line into fields on "#?#", reading numbers strictly as
 * whole text, turning a text into the "info" array of a request against a layout, reporting each
 * line with the messages of its bad fields, masking secret fields, the size bound, line ends, and
 * placing info into the request's data. testLayout provides one field of each kind, so a single
 * line can trigger each rule. importInfo and importInfoText, from test support, turn a text into
 * the JSON the request would carry.
 */
#include "service/import_lines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "service/codecs.h"
#include "service/text_file.h"
#include "tests/support/import_info.h"

namespace kd {
namespace {

using testing::importInfo;
using testing::importInfoText;

const std::string kKey32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string kKey37 = kKey32 + "56789";
const std::string kChineseKey = "卡密卡密卡密卡密卡密卡密卡密卡密";  // 32 bytes in code page 936

// A layout with one field of each kind, shaped like the card-key and end-user lines.
ImportLayout testLayout() {
    ImportLayout layout;
    ImportField key;
    key.key = "cdkey";
    key.message = "|**|key";
    // The card-key check: the tests accept a 32-byte ASCII key and refuse a short key, a 37-byte
    // key, and a key of 32 bytes in Chinese characters.
    key.accepts = importCardKeyText();
    ImportField time;
    time.key = "time";
    time.type = ImportValue::Integer;
    time.message = "|**|time";
    time.notNumberMessage = "|**|time not whole";
    // Only a maximum is set, and it is inclusive: 5256000 passes, 5256001 is refused, and -5
    // passes because no minimum applies.
    time.maximum = 5256000;
    ImportField tally;
    tally.key = "tally";
    tally.type = ImportValue::Number;
    tally.message = "|**|tally";
    // Both bounds are inclusive: -99999999.99 passes and 100000000 is refused.
    tally.minimum = -99999999.99;
    tally.maximum = 99999999.99;
    ImportField pwd;
    pwd.key = "pwd";
    pwd.message = "|**|pwd";
    // Accepts exactly 32 bytes, or 6 to 16; the tests still pass a line whose pwd is missing or
    // empty.
    pwd.accepts = [](std::string_view f) {
        return f.size() == 32 || (f.size() >= 6 && f.size() <= 16);
    };
    // Only a 32-byte value is lower-cased; a shorter one such as PASSWORD12 keeps its case in the
    // request.
    pwd.normalize = [](std::string_view f) {
        std::string s(f);
        if (s.size() == 32) {
            for (char& c : s) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return s;
    };
    layout.fields = {key, time, tally, pwd};
    return layout;
}

TEST(ImportLines, SplitsFieldsOnTheSeparator) {
    struct Case {
        std::string line;
        std::vector<std::string_view> fields;
    };
    // Fields are empty views where two separators meet or a line starts with one; a lone "#?" is
    // not a separator.
    const Case cases[] = {
        {"a", {"a"}},
        {"a#?#b#?#c", {"a", "b", "c"}},
        {"a#?#", {"a"}},  // a separator at the end adds no field
        {"a#?##?#c", {"a", "", "c"}},
        {"#?#b", {"", "b"}},
        {"a#?b", {"a#?b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitImportFields(c.line), c.fields) << c.line;
    }
}

TEST(ImportLines, NumberFieldsMustBeNumbersAsAWhole) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> integer;
        std::optional<double> number;
    };
    // Both readers allow surrounding spaces and a single sign, and refuse trailing text, inner
    // spaces, hex and inf; the integer reader also refuses fractions, exponents and values beyond
    // 32 bits, which the number reader accepts.
    const Case cases[] = {
        {"60", 60, 60.0},
        {" -5 ", -5, -5.0},
        {"+7", 7, 7.0},
        {"1.5", std::nullopt, 1.5},
        {"1.5abc", std::nullopt, std::nullopt},  // trailing garbage
        {"abc", std::nullopt, std::nullopt},
        {"12 3", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"2147483648", std::nullopt, 2147483648.0},  // beyond 32 bits: no integer
        {"1e3", std::nullopt, 1000.0},
        {".5", std::nullopt, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeIntegerText(c.text), c.integer) << c.text;
        EXPECT_EQ(wholeNumberText(c.text), c.number) << c.text;
    }
}

TEST(ImportLines, GoodLinesBecomeInfoWithNullsAtEmptyLines) {
    const std::string text =
        kKey32 + "#?#60#?#1.5\r\n\r\n" + kKey32 + "#?#1440#?#0#?#PASSWORD12#?#extra\r\n";
    // The line end defaults to CR LF. The empty line is not counted but gives null; a sixth field
    // beyond the layout is dropped; missing fields become 0 or "" according to their type.
    const ImportParse parse = parseImportText(text, testLayout());
    EXPECT_EQ(parse.lineCount, 2);
    EXPECT_FALSE(parse.hasBadLine);
    EXPECT_EQ(importInfo(text, testLayout()).toJson(),
              R"({"info":[{"cdkey":")" + kKey32 +
                  R"(","time":60,"tally":1.5,"pwd":""},null,{"cdkey":")" + kKey32 +
                  R"(","time":1440,"tally":0,"pwd":"PASSWORD12"}]})");
}

TEST(ImportLines, ABadLineRefusesTheFileAndIsReportedWithItsMessages) {
    struct Case {
        const char* name;
        std::string line;
        std::string reportLine;
    };
    // reportLine is the line padded to the layout's four fields, with a bad line's messages in
    // braces after it; a brace is what marks a case as bad below.
    const Case cases[] = {
        {"good", kKey32 + "#?#60", kKey32 + "#?#60#?##?#"},
        {"short key", "ABC#?#60#?#1", "ABC#?#60#?#1#?#{|**|key}"},
        {"37-byte key", kKey37, kKey37 + "#?##?##?#{|**|key}"},
        {"16 Chinese characters", kChineseKey, kChineseKey + "#?##?##?#{|**|key}"},
        {"time above the limit", kKey32 + "#?#5256001", kKey32 + "#?#5256001#?##?#{|**|time}"},
        {"time at the limit", kKey32 + "#?#5256000", kKey32 + "#?#5256000#?##?#"},
        {"negative time", kKey32 + "#?#-5", kKey32 + "#?#-5#?##?#"},
        {"time not a number", kKey32 + "#?#abc", kKey32 + "#?#abc#?##?#{|**|time not whole}"},
        {"time with a fraction", kKey32 + "#?#1.5", kKey32 + "#?#1.5#?##?#{|**|time not whole}"},
        {"tally with garbage", kKey32 + "#?#1#?#1.5abc", kKey32 + "#?#1#?#1.5abc#?#{|**|tally}"},
        {"tally at the bounds", kKey32 + "#?#1#?#-99999999.99", kKey32 + "#?#1#?#-99999999.99#?#"},
        {"tally beyond", kKey32 + "#?#1#?#100000000", kKey32 + "#?#1#?#100000000#?#{|**|tally}"},
        {"two bad fields in order", "k#?#1#?#x", "k#?#1#?#x#?#{|**|key|**|tally}"},
        {"32-byte password lower-cased", kKey32 + "#?#1#?#1#?#" + kKey32,
         kKey32 + "#?#1#?#1#?#abcdefghijklmnopqrstuvwxyz012345"},
    };
    for (const Case& c : cases) {
        // Passing "\n" as the line end makes every report line end in "\n".
        const ImportParse parse = parseImportText(c.line + "\n", testLayout(), "\n");
        const bool bad = c.reportLine.find('{') != std::string::npos;
        // Only a file with a bad line has a report.
        EXPECT_EQ(parse.report, bad ? c.reportLine + "\n" : "") << c.name;
        EXPECT_EQ(parse.hasBadLine, bad) << c.name;
        EXPECT_EQ(importInfo(c.line + "\n", testLayout()).exists("info"), !bad) << c.name;
        // Followed by a bad line, a good line is in the report as read.
        const ImportParse withBad = parseImportText(c.line + "\nABC\n", testLayout(), "\n");
        EXPECT_EQ(withBad.report, c.reportLine + "\nABC#?##?##?#{|**|key}\n") << c.name;
    }
}

TEST(ImportLines, SecretFieldsAreMaskedInTheReportAndSentAsTheyAre) {
    ImportLayout layout = testLayout();
    // Field 3 is pwd.
    layout.fields[3].secret = true;
    const std::string text = kKey32 + "#?#60#?#1#?#hunter22\r\n" + "ABC#?#60#?#1#?#abc\r\n" +
                             kKey32 + "#?#60#?#1#?#\r\n" + kKey32 + "\r\n";
    const ImportParse parse = parseImportText(text, layout);
    // A password is shown as six asterisks whatever its length, and an empty one stays empty; the
    // refused line puts its messages after the mask, and the key-only line is padded with empty
    // fields.
    EXPECT_EQ(parse.report, kKey32 + "#?#60#?#1#?#******\r\n" +
                                "ABC#?#60#?#1#?#******{|**|key|**|pwd}\r\n" + kKey32 +
                                "#?#60#?#1#?#\r\n" + kKey32 + "#?##?##?#\r\n");
    EXPECT_EQ(parse.report.find("hunter22"), std::string::npos);

    const ImportParse good = parseImportText(kKey32 + "#?#60#?#1#?#hunter22\r\n", layout);
    // The request carries the password itself, not the mask.
    EXPECT_EQ(importInfo(kKey32 + "#?#60#?#1#?#hunter22\r\n", layout).getText("info[0].pwd"),
              "hunter22");
}

TEST(ImportLines, TheReportsMaskReadBackIsRefusedWithItsOwnMessage) {
    ImportLayout layout = testLayout();
    layout.fields[3].secret = true;
    layout.fields[3].maskedMessage = "|**|masked";
    struct Case {
        const char* name;
        std::string password;
        bool refused;
    };
    // Only the mask exactly is refused with maskedMessage; seven characters, masks included, pass
    // the 6-to-16 length check as an ordinary password.
    const Case cases[] = {
        {"the mask", "******", true},
        {"longer than the mask", "*******", false},
        {"the mask within", "a******", false},
    };
    for (const Case& c : cases) {
        // The first line is always bad for its short key, so both lines are reported, and the
        // password is masked either way.
        const ImportParse parse = parseImportText(
            "ABC#?#60#?#1#?#" + c.password + "\n" + kKey32 + "#?#1#?#1#?#" + c.password + "\n",
            layout, "\n");
        EXPECT_EQ(parse.report, "ABC#?#60#?#1#?#******{|**|key" +
                                    std::string(c.refused ? "|**|masked" : "") + "}\n" + kKey32 +
                                    "#?#1#?#1#?#******" +
                                    std::string(c.refused ? "{|**|masked}" : "") + "\n")
            << c.name;
        EXPECT_TRUE(parse.hasBadLine) << c.name;
    }
}

TEST(ImportLines, AFileTooLargeForOneRequestSaysHowManyLinesFit) {
    // Every line's element has the same size, the empty line's null included.
    const std::string line = kKey32 + "#?#60#?#1.5";
    // Four key lines with an empty line after the second, so the third key line is the fourth
    // element of info.
    const std::string text = line + "\r\n" + line + "\r\n\r\n" + line + "\r\n" + line + "\r\n";
    const std::string bad = line + "\r\nABC\r\n" + line + "\r\n";
    const auto infoSize = [](const std::string& part) {
        return importInfo(part, testLayout()).toJson().size();
    };
    // two and three are the sizes of info for the first two and the first three key lines, the
    // null included in three.
    const std::size_t two = infoSize(line + "\r\n" + line);
    const std::size_t three = infoSize(line + "\r\n" + line + "\r\n\r\n" + line);
    struct Case {
        const char* name;
        std::string text;
        std::size_t bound;
        bool tooLarge;
        int fit;
    };
    // The bound counts the text of info: equal to three, exactly three lines fit; one byte less,
    // two fit; 10 bytes hold none.
    const Case cases[] = {
        {"within", text, std::numeric_limits<std::size_t>::max(), false, 0},
        {"the third line exactly", text, three, true, 3},
        {"a byte short of the third", text, three - 1, true, 2},
        {"not even the first", text, 10, true, 0},
        // A file with a bad line is measured as if it were good.
        {"a bad line among them", bad, two, true, 2},
        {"a bad line, all fitting", bad, three, false, 0},
    };
    for (const Case& c : cases) {
        const ImportParse parse = parseImportText(c.text, testLayout(), "\r\n", c.bound);
        EXPECT_EQ(parse.tooLarge, c.tooLarge) << c.name;
        // When too large, nothing is parsed and no report is made; only linesThatFit is set.
        if (c.tooLarge) {
            EXPECT_EQ(parse.linesThatFit, c.fit) << c.name;
            EXPECT_EQ(parse.lineCount, 0) << c.name;
            EXPECT_TRUE(parse.report.empty()) << c.name;
        }
    }
    // The bound is the text that goes: all four lines fit in exactly their own size.
    const ImportParse whole = parseImportText(text, testLayout(), "\r\n", infoSize(text));
    EXPECT_FALSE(whole.tooLarge);
    EXPECT_TRUE(parseImportText(text, testLayout(), "\r\n", infoSize(text) - 1).tooLarge);
}

TEST(ImportLines, OneBadLineAmongManyRefusesAllAndReportsEveryLine) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        // A thousand numbered key lines with "bad" after the one numbered 500, 1001 lines in all.
        text += kKey32 + "#?#" + std::to_string(i) + "\r\n";
        if (i == 500) {
            text += "bad\r\n";
        }
    }
    const ImportParse parse = parseImportText(text, testLayout());
    EXPECT_TRUE(parse.hasBadLine);
    EXPECT_EQ(parse.lineCount, 1001);
    // A single bad line empties the request: no info member, so the JSON is {}.
    EXPECT_EQ(importInfo(text, testLayout()).toJson(), "{}");
    const auto lines = splitTextLines(parse.report);
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines[0], kKey32 + "#?#0#?##?#");
    EXPECT_EQ(lines[501], "bad#?##?##?#{|**|key}");
    EXPECT_EQ(lines[1000], kKey32 + "#?#999#?##?#");
}

TEST(ImportLines, FilesOfEveryFormParseAlike) {
    // lines[1] is empty, so each form has an empty second line and two counted lines.
    const std::string lines[] = {kKey32 + "#?#60#?#1.5", "", kChineseKey + "#?#1"};
    struct Case {
        const char* name;
        std::string bytes;
        std::string lineEnd;
    };
    const std::string crlf = lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n";
    const std::string lf = lines[0] + "\n" + lines[1] + "\n" + lines[2];
    const Case cases[] = {
        {"CR LF and GBK", utf8ToGbk(crlf), "\r\n"},
        {"LF and UTF-8", lf, "\n"},
        {"CR and UTF-8 with a mark", "\xEF\xBB\xBF" + lines[0] + "\r\r" + lines[2] + "\r", "\r"},
    };
    for (const Case& c : cases) {
        // decodeTextFile gives text and the line end it found, and parseImportText writes its
        // report with that line end.
        const DecodedText decoded = decodeTextFile(c.bytes);
        const ImportParse parse = parseImportText(decoded.text, testLayout(), decoded.form.lineEnd);
        EXPECT_EQ(parse.lineCount, 2) << c.name;
        EXPECT_TRUE(parse.hasBadLine) << c.name;  // the Chinese-only key
        // The empty line is not in the report, and the line with the Chinese key is padded and
        // refused.
        EXPECT_EQ(parse.report, kKey32 + "#?#60#?#1.5#?#" + c.lineEnd + kChineseKey +
                                    "#?#1#?##?#{|**|key}" + c.lineEnd)
            << c.name;
    }
}

// Line ends mixed in one text number the lines as splitTextLines does: the nulls of "info" sit
// at the empty lines.
TEST(ImportLines, MixedLineEndsNumberTheLinesAsTheTextSplitsThem) {
    const std::string k = kKey32;
    const std::string texts[] = {
        k + "\r\r" + k + "\n\n" + k + "\r\n\r" + k,
        "\n\r\n\r" + k + "\r",
        k + "\r\n\n\r\r\n" + k + "\n",
        "\r\r\r" + k,
    };
    for (const std::string& text : texts) {
        std::string expected;
        // Each empty piece from splitTextLines becomes null and each other piece a full element
        // with the defaults time 0, tally 0 and pwd "".
        for (const std::string_view line : splitTextLines(text)) {
            expected += expected.empty() ? "" : ",";
            expected +=
                line.empty() ? "null" : R"({"cdkey":")" + k + R"(","time":0,"tally":0,"pwd":""})";
        }
        // Trailing nulls are dropped, so info ends at the last key line.
        while (expected.ends_with(",null")) {
            expected.resize(expected.size() - 5);
        }
        EXPECT_EQ(importInfoText(text, testLayout()), "[" + expected + "]") << text;
    }
}

// The lines go into the request as the last member of its "data", after the choices; a text
// with a bad line or no line adds nothing.
TEST(ImportLines, TheLinesGoLastIntoTheRequestsData) {
    const std::string good = kKey32 + "#?#60\r\n\r\n" + kKey32 + "#?#1#?#2.5\r\n";
    const std::string info = R"([{"cdkey":")" + kKey32 +
                             R"(","time":60,"tally":0,"pwd":""},null,)" + R"({"cdkey":")" + kKey32 +
                             R"(","time":1,"tally":2.5,"pwd":""}])";
    struct Case {
        std::string request;
        std::string text;
        std::string sent;
    };
    // info is added as the last member of data, even when data is empty; a bad line, or only empty
    // lines, leaves the request exactly as it was.
    const Case cases[] = {
        {R"({"user":"u","data":{"appid":5,"pay":1}})", good,
         R"({"user":"u","data":{"appid":5,"pay":1,"info":)" + info + "}}"},
        {R"({"user":"u","data":{}})", good, R"({"user":"u","data":{"info":)" + info + "}}"},
        {R"({"user":"u","data":{"appid":5}})", good + "ABC\r\n",
         R"({"user":"u","data":{"appid":5}})"},
        {R"({"user":"u","data":{"appid":5}})", "\r\n\n", R"({"user":"u","data":{"appid":5}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(importRequestText(c.request, c.text, testLayout()), c.sent) << c.request;
    }
}

TEST(ImportLines, AFileOfOnlyEmptyLinesHasNoInfo) {
    // Only empty lines count as no lines at all: no bad line, and no info member rather than an
    // empty array.
    const ImportParse parse = parseImportText("\r\n\r\n\n", testLayout());
    EXPECT_EQ(parse.lineCount, 0);
    EXPECT_FALSE(parse.hasBadLine);
    EXPECT_FALSE(importInfo("\r\n\r\n\n", testLayout()).exists("info"));
}

}  // namespace
}  // namespace kd
