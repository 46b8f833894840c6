#include "service/text_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

TEST(TextChecks, LettersAndDigitsOnly) {
    EXPECT_FALSE(isLettersOnly(""));
    EXPECT_FALSE(isDigitsOnly(""));
    EXPECT_TRUE(isLettersOnly("abcXYZ"));
    EXPECT_FALSE(isLettersOnly("abc1"));
    EXPECT_FALSE(isLettersOnly("中a"));
    EXPECT_FALSE(isLettersOnly("a b"));
    EXPECT_TRUE(isDigitsOnly("0123456789"));
    EXPECT_FALSE(isDigitsOnly("12a"));
    EXPECT_FALSE(isDigitsOnly("１２"));  // full-width digits
}

TEST(TextChecks, MobileNumber) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"13812345678", true},
        {"013812345678", true},
        {"14512345678", true},
        {"16612345678", true},
        {"17812345678", true},
        {"19912345678", true},
        {"14412345678", false},
        {"16012345678", false},
        {"19712345678", false},
        {"17912345678", false},
        {"154123456789", false},
        {"138123456789", false},
        {"13812345678 ", false},
        {"13812345678\n", false},
        {"x\n13812345678", false},
        {"1381234567", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isMobileNumber(c.text), c.expected) << "[" << c.text << "]";
    }
}

TEST(TextChecks, ChineseTextByteRule) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"中", true},                       // one character is two bytes
        {"a", false},    {"  ", false},     // nothing left without spaces
        {"中文 ", true}, {" 中文", false},  // the first byte looked at is the space
        {"中　", true},                     // a full-width space is removed before counting
        {"　中", true},                     // n = 2, and the leading full-width space is A1 A1
        {"中a", false},  {"１２", true},    // full-width digits are code page 936 double bytes
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isChineseText(c.text), c.expected) << "[" << c.text << "]";
    }
}

TEST(TextChecks, ChineseTextPatternMode) {
    EXPECT_TRUE(isChineseText("中文", 1));
    EXPECT_FALSE(isChineseText("中 文", 1));  // spaces count in the pattern test
    EXPECT_FALSE(isChineseText("１２", 1));   // full-width, but not CJK ideographs
    EXPECT_FALSE(isChineseText("中a", 1));
    EXPECT_FALSE(isChineseText("a", 1));
    EXPECT_TRUE(isChineseText("龥", 1));  // U+9FA5, the last of the range
}

TEST(TextChecks, FileTitleOfPath) {
    EXPECT_EQ(fileTitleOfPath("/home/dev/keys.txt"), "keys.txt");
    EXPECT_EQ(fileTitleOfPath("/home/dev/README"), "README");
    EXPECT_EQ(fileTitleOfPath("keys.txt"), "keys.txt");
    EXPECT_EQ(fileTitleOfPath("/home/dev/"), "");
    EXPECT_EQ(fileTitleOfPath(""), "");
}

}  // namespace
TEST(TextChecks, WithoutSpacesDropsHalfAndFullWidthSpacesOnly) {
    EXPECT_EQ(withoutSpaces(" My App\u30001.0 .zip "), "MyApp1.0.zip");
    EXPECT_EQ(withoutSpaces("a\tb\nc\u3001"), "a\tb\nc\u3001");  // tabs, breaks, "、" stay
    EXPECT_EQ(withoutSpaces(""), "");
}

}  // namespace kd
