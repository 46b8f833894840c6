/*
 * Checks the text file layer against byte-exact cases. decodeTextFile takes UTF-16 only from its
 * mark, takes UTF-8 (with or without mark) when the bytes are valid UTF-8, and falls back to GBK
 * otherwise. It keeps that encoding and the line break it met as a form, CR LF when there is none,
 * and its faults carry a line counted from one. writeTextFile takes such a form back, so writing
 * and then decoding again yields the same form. wholeLinesOf trims a partial read, splitTextLines
 * splits decoded text, and readFileStart and readFileBytes read only regular files.
 */
#include "service/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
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
    // The mark alone, the ASCII line and the two GBK fallbacks contain no break, so their form
    // keeps the CR LF default.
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

// Puts the mark for the chosen order first, then each 16-bit unit as two bytes: 'a' (U+0061) gives
// 61 00 little-endian and 00 61 big-endian. A character beyond U+FFFF, like the emoji, is already
// two surrogate units in the u16 literal.
std::string utf16(std::u16string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

TEST(TextFile, UnicodeWithItsMarkIsTextAndWhatIsNoTextSaysWhereItStops) {
    struct Case {
        const char* name;
        std::string bytes;
        TextFault fault;
        int line;          // of the fault
        std::string text;  // when there is none
        TextEncoding encoding;
    };
    // Lines count from one, and a lone CR is a break. The picture's first byte 89 cannot start
    // UTF-8, so it is GBK; its CR LF and LF end lines one and two, and the NUL opens line three.
    // In "a\r\r" plus x, the two CRs close lines one and two, and the odd byte falls in line
    // three. Without its mark, UTF-16 is read as UTF-8 and stops at its first NUL on line one.
    const Case cases[] = {
        {"UTF-16 LE", utf16(u"卡密\r\n二😀", true), TextFault::none, 0, "卡密\r\n二😀",
         TextEncoding::Utf16Le},
        {"UTF-16 BE", utf16(u"卡\n二", false), TextFault::none, 0, "卡\n二", TextEncoding::Utf16Be},
        {"UTF-16 mark alone", "\xFF\xFE", TextFault::none, 0, "", TextEncoding::Utf16Le},
        // Every line of a code page 936 file is read: a NUL no longer ends it unseen.
        {"GBK with a NUL",
         utf8ToGbk("卡一\r\n卡二\r\n") + std::string(1, '\0') + utf8ToGbk("卡三\r\n卡四\r\n"),
         TextFault::nulCharacter, 3, "", TextEncoding::Gbk},
        {"UTF-8 with a NUL", std::string("a\nb\n\0c", 7), TextFault::nulCharacter, 3, "",
         TextEncoding::Utf8},
        {"UTF-16 with a NUL", utf16(std::u16string(u"a\r\nb") + u'\0', true),
         TextFault::nulCharacter, 2, "", TextEncoding::Utf16Le},
        {"UTF-16 without its mark", std::string("a\0b\0", 4), TextFault::nulCharacter, 1, "",
         TextEncoding::Utf8},
        {"a lone surrogate", utf16(u"a\nb", true) + std::string("\x00\xDC", 2),
         TextFault::badEncoding, 2, "", TextEncoding::Utf16Le},
        {"an odd byte at the end", utf16(u"a\r\r", false) + "x", TextFault::badEncoding, 3, "",
         TextEncoding::Utf16Be},
        {"bytes of no encoding", "ok\r\n\xFF\xFF\xFF", TextFault::badEncoding, 2, "",
         TextEncoding::Gbk},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), TextFault::nulCharacter, 3,
         "", TextEncoding::Gbk},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeTextFile(c.bytes);
        EXPECT_EQ(decoded.fault, c.fault) << c.name;
        EXPECT_EQ(decoded.faultLine, c.line) << c.name;
        EXPECT_EQ(decoded.form.encoding, c.encoding) << c.name;
        // Text is compared only when there is no fault; the case's text is left empty otherwise.
        if (c.fault == TextFault::none) {
            EXPECT_EQ(decoded.text, c.text) << c.name;
        }
    }
}

TEST(TextFile, AFileReadInPartKeepsItsWholeLines) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string whole;
    };
    // A CR at the very end is kept as a break. In the big-endian case, U+0A0A is one unit whose
    // two bytes both equal LF, yet the cut falls right after the real LF unit, because UTF-16 is
    // scanned by units.
    const Case cases[] = {
        {"cut in a character", "a\r\n卡密\r\n卡", "a\r\n卡密\r\n"},
        {"cut after CR", "a\nb\r", "a\nb\r"},
        {"one line, no break", "卡密卡密", ""},
        {"UTF-16 LE", utf16(u"ab\r\ncd", true), utf16(u"ab\r\n", true)},
        {"UTF-16 BE, the break's byte in a unit", utf16(u"a\nb\u0A0Ac", false),
         utf16(u"a\n", false)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeLinesOf(c.bytes), c.whole) << c.name;
    }
}

TEST(TextFile, SplitsLinesAtEveryKindOfBreak) {
    struct Case {
        std::string text;
        std::vector<std::string_view> lines;
    };
    // "a\n\rb" yields an empty line because LF followed by CR is two breaks, while CR followed by
    // LF is one.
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
    // The folder name carries the run's random seed, and anything left there by an earlier run
    // with that seed is removed first.
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("kd-text-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "sub" / "报告.txt").string();
    struct Case {
        TextFileForm form;
        std::string bytes;
    };
    // The text written in every case mixes CR LF and LF. Each break is rewritten to the form's
    // line end, and only the UTF-8-with-mark and UTF-16 forms get a mark.
    const Case cases[] = {
        {{TextEncoding::Gbk, "\r\n"}, utf8ToGbk("卡#?#1\r\n二\r\n")},
        {{TextEncoding::Utf8, "\n"}, "卡#?#1\n二\n"},
        {{TextEncoding::Utf8WithBom, "\r"}, "\xEF\xBB\xBF卡#?#1\r二\r"},
        {{TextEncoding::Utf16Le, "\r\n"}, utf16(u"卡#?#1\r\n二\r\n", true)},
        {{TextEncoding::Utf16Be, "\n"}, utf16(u"卡#?#1\n二\n", false)},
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
    std::filesystem::remove_all(folder);
}

TEST(TextFile, OnlyARegularFileIsReadAndNoneEverThrows) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("kd-text-read-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string fifo = (folder / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody ever writes to it
    const std::string file = (folder / "keys.txt").string();
    std::ofstream(file, std::ios::binary) << "0123456789";
    struct Case {
        const char* name;
        std::string path;
        std::size_t limit;
        FileStartRead result;
        std::string bytes;
    };
    // Ten bytes against a limit of ten still count as whole. Only a limit below the size gives
    // cut, with exactly the limit's bytes. A pipe without a writer must fail rather than wait for
    // one.
    const Case cases[] = {
        {"a file", file, 100, FileStartRead::whole, "0123456789"},
        {"a file as long as the limit", file, 10, FileStartRead::whole, "0123456789"},
        {"a file read in part", file, 4, FileStartRead::cut, "0123"},
        {"a folder", folder.string(), 100, FileStartRead::failed, ""},
        {"a pipe without a writer", fifo, 100, FileStartRead::failed, ""},
        {"a missing file", (folder / "missing.txt").string(), 100, FileStartRead::failed, ""},
    };
    for (const Case& c : cases) {
        // The buffer starts non-empty, so each case shows it is replaced, and left empty on
        // failure.
        std::string bytes = "left over";
        EXPECT_EQ(readFileStart(c.path, c.limit, bytes), c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        // readFileBytes must succeed exactly where readFileStart did not fail, on the same path.
        EXPECT_EQ(readFileBytes(c.path, bytes), c.result != FileStartRead::failed) << c.name;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kd
