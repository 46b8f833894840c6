#include "service/codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace kd {
namespace {

TEST(Md5Hex, DigestsAsRfc1321InEveryForm) {
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5Hex("abc", false, true), "3cd24fb0d6963f7d");
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Bytes, not C text: a zero byte is hashed like any other.
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)), md5Hex(std::string("a\0b", 3)));
    EXPECT_NE(md5Hex(std::string("a\0b", 3)), md5Hex("a"));
}

TEST(Hex, BytesToHexAndBack) {
    EXPECT_EQ(bytesToHex(std::string("\x00\x0F\xAB", 3)), "000FAB");
    EXPECT_EQ(bytesToHex(""), "");
    EXPECT_EQ(byteToHex(10), "0A");
    EXPECT_EQ(byteToHex(255), "FF");

    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"0A1b", std::string("\x0A\x1B", 2)}, {"ABC", std::string("\xAB\x0C", 2)}, {"", ""},
        {"zz41", std::string("\x00\x41", 2)},  // a pair without hex digits is a zero byte
        {"g1", std::string("\x01", 1)},        // one digit in a pair is that digit's value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexToBytes(c.text), c.bytes) << c.text;
    }
}

TEST(Hex, ToInt64ReadsTheLastSixteenDigits) {
    EXPECT_EQ(hexToInt64("ff"), 255);
    EXPECT_EQ(hexToInt64("x1y2"), 0x12);
    EXPECT_EQ(hexToInt64(""), 0);
    EXPECT_EQ(hexToInt64("1FFFFFFFFFFFFFFFF"), -1);  // 17 digits: the leading 1 is dropped
    EXPECT_EQ(hexToInt64("8000000000000000"), INT64_MIN);
}

TEST(Base64, EncodesWithPadding) {
    EXPECT_EQ(base64Encode("abc"), "YWJj");
    EXPECT_EQ(base64Encode("ab"), "YWI=");
    EXPECT_EQ(base64Encode("a"), "YQ==");
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(CodePage936, ConvertsBothWays) {
    EXPECT_EQ(utf8ToGbk("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(gbkToUtf8("\xD6\xD0\xCE\xC4"), "中文");
    EXPECT_EQ(gbkToUtf8(""), "");
    EXPECT_EQ(utf8ToGbk("a中b"),
              "a\xD6\xD0"
              "b");
}

TEST(CodePage936, MissingCharactersBecomeQuestionMarks) {
    // An emoji and a Hangul syllable are not in code page 936.
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(utf8ToGbk("한"), "?");
    // Broken UTF-8 does not stop the conversion.
    EXPECT_EQ(utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    // A lone lead byte at the end of code page 936 text.
    EXPECT_EQ(gbkToUtf8("a\xD6"), "a?");
    // Conversions end at the first NUL, as the program's texts do.
    EXPECT_EQ(utf8ToGbk(std::string("ab\0cd", 5)), "ab");
}

// Tells a UTF-8 file from a code page 936 one: Chinese text in code page 936 is never UTF-8.
TEST(Utf8, TellsUtf8FromOtherBytes) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ascii=1", true},
        {"中文 and 😀", true},
        {utf8ToGbk("中文"), false},
        {utf8ToGbk("售后群"), false},
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE4\xB8", false},  // cut short
        {"\xE4\xB8\xAD", true},
        // After and between runs of ASCII, which are passed in words of eight bytes.
        {std::string(16, 'a') + "\xC0\x80", false},
        {std::string(17, 'a') + "\xE4\xB8", false},
        {std::string(9, 'a') + "中文" + std::string(15, 'b') + utf8ToGbk("中"), false},
        {std::string(24, 'a'), true},
        {std::string(7, 'a') + "中文" + std::string(8, 'b') + "😀", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUtf8(c.bytes), c.utf8) << bytesToHex(c.bytes);
    }
}

TEST(CodePage936, LengthCountsServiceBytes) {
    EXPECT_EQ(gbkLength("abcd"), 4u);
    EXPECT_EQ(gbkLength("中文字"), 6u);
    EXPECT_EQ(gbkLength("a😀"), 2u);  // a missing character counts one byte
    EXPECT_EQ(gbkLength(""), 0u);
}

TEST(CodePage936, LongTextSurvivesTheConversionBuffer) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "中a";
    }
    const std::string gbk = utf8ToGbk(text);
    EXPECT_EQ(gbk.size(), 9000u);
    EXPECT_EQ(gbkToUtf8(gbk), text);
}

}  // namespace
}  // namespace kd
