#include "service/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "service/codecs.h"

namespace kd {
namespace {

TEST(TextFile, DecodesByContentAndRemembersTheForm) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        TextEncoding encoding;
        std::string lineEnd;
    };
    const Case cases[] = {
        {"GBK with CR LF", utf8ToGbk("卡密\r\n第二行\r\n"), "卡密\r\n第二行\r\n", TextEncoding::Gbk,
         "\r\n"},
        {"UTF-8 with LF", "卡密\n第二行", "卡密\n第二行", TextEncoding::Utf8, "\n"},
        {"UTF-8 with a mark and CR", "\xEF\xBB\xBF卡密\r二", "卡密\r二", TextEncoding::Utf8WithBom,
         "\r"},
        {"a mark alone", "\xEF\xBB\xBF", "", TextEncoding::Utf8WithBom, "\r\n"},
        {"ASCII without a break", "abc", "abc", TextEncoding::Utf8, "\r\n"},
        // Bytes that are no UTF-8 (a lone continuation, an overlong form, a surrogate) are GBK.
        {"GBK that starts like UTF-8", "\xC0\xAF", gbkToUtf8("\xC0\xAF"), TextEncoding::Gbk,
         "\r\n"},
        {"a surrogate", "\xED\xA0\x80", gbkToUtf8("\xED\xA0\x80"), TextEncoding::Gbk, "\r\n"},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeTextFile(c.bytes);
        EXPECT_EQ(decoded.text, c.text) << c.name;
        EXPECT_EQ(decoded.form.encoding, c.encoding) << c.name;
        EXPECT_EQ(decoded.form.lineEnd, c.lineEnd) << c.name;
    }
}

TEST(TextFile, SplitsLinesAtEveryKindOfBreak) {
    struct Case {
        std::string text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},  // a break at the end adds no line
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},  // an empty line between counts
        {"a\n\rb", {"a", "", "b"}},      // LF then CR: two breaks
        {"\r\n", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitTextLines(c.text), c.lines) << c.text;
    }
}

TEST(TextFile, WritesInTheFilesOwnEncodingAndLineEnds) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("kd-text-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "sub" / "报告.txt").string();
    struct Case {
        TextFileForm form;
        std::string bytes;
    };
    const Case cases[] = {
        {{TextEncoding::Gbk, "\r\n"}, utf8ToGbk("卡#?#1\r\n二\r\n")},
        {{TextEncoding::Utf8, "\n"}, "卡#?#1\n二\n"},
        {{TextEncoding::Utf8WithBom, "\r"}, "\xEF\xBB\xBF卡#?#1\r二\r"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeTextFile(path, "卡#?#1\r\n二\n", c.form));  // the folder is made
        std::string bytes;
        ASSERT_TRUE(readFileBytes(path, bytes));
        EXPECT_EQ(bytes, c.bytes);
        const DecodedText again = decodeTextFile(bytes);
        EXPECT_EQ(again.form.encoding, c.form.encoding);
        EXPECT_EQ(again.form.lineEnd, c.form.lineEnd);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // Only its owner may read it, also when it replaced a file others could read.
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::all, fs::perm_options::replace);
    ASSERT_TRUE(writeTextFile(path, "x", {}));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // A folder in the way: nothing is written, false.
    std::filesystem::create_directories(folder / "taken.txt");
    EXPECT_FALSE(writeTextFile((folder / "taken.txt").string(), "x", {}));
    std::string none;
    EXPECT_FALSE(readFileBytes((folder / "missing.txt").string(), none));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kd
