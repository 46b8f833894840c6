/*
 * Tests readImportFile, which takes a card-key import file from disk, checks that it is text,
 * decodes it, and parses it against a layout within a size bound. keyLayout gives a layout with
 * one key field; each test writes bytes into a temporary folder and checks the outcome, the fault
 * and its line, the decoded text and its form, and how many lines would fit. A last test checks
 * requestTextBudget, the share of a request bound left for the text.
 */
#include "service/import_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "service/codecs.h"
#include "tests/support/import_info.h"

namespace kd {
namespace {

using testing::importInfo;

namespace fs = std::filesystem;

// Thirty-two characters, a length the card-key field accepts, so each line of these keys parses as
// good.
const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

ImportLayout keyLayout() {
    ImportField key;
    key.key = "cdkey";
    key.message = "|**|key";
    key.accepts = importCardKeyText();
    return {{key}};
}

class ImportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed together with the test name keeps folders apart between runs; removing
        // the folder first clears anything an earlier run with the same seed left behind.
        m_dir =
            fs::temp_directory_path() /
            ("kd-import-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path m_dir;
};

TEST_F(ImportFileTest, WhatCannotBeImportedSaysWhyAndNothingIsParsed) {
    const std::string fifo = (m_dir / "pipe.txt").string();
    // The case below expects unreadable, so reading must not block on this pipe while it waits for
    // a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer ever comes
    using Outcome = ImportFileRead::Outcome;
    struct Case {
        const char* name;
        std::string path;
        Outcome outcome;
        TextFault fault;
        int faultLine;
    };
    // Two key lines converted to code page 936, so the NUL cases are otherwise valid text in that
    // encoding.
    const std::string gbkLines = utf8ToGbk(kKey + "\r\n" + kKey + "\r\n");
    const Case cases[] = {
        {"a folder", m_dir.string(), Outcome::unreadable, TextFault::none, 0},
        {"a named pipe", fifo, Outcome::unreadable, TextFault::none, 0},
        {"a missing file", (m_dir / "none.txt").string(), Outcome::unreadable, TextFault::none, 0},
        {"an empty file", file("empty.txt", ""), Outcome::empty, TextFault::none, 0},
        {"only a mark", file("mark.txt", "\xFF\xFE"), Outcome::empty, TextFault::none, 0},
        {"GBK with a NUL", file("nul.txt", gbkLines + std::string(1, '\0') + gbkLines),
         Outcome::notText, TextFault::nulCharacter, 3},
        {"a picture", file("p.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)),
         Outcome::notText, TextFault::nulCharacter, 3},
        {"bytes of no encoding", file("x.txt", kKey + "\r\n\xFF\xFE\xFD"), Outcome::notText,
         TextFault::badEncoding, 2},
        // Read only in part: the zeros past the last whole line still make it no text.
        {"zeros past the part read", file("zeros.txt", std::string(3 << 20, '\0')),
         Outcome::notText, TextFault::nulCharacter, 1},
        {"lines, then zeros past them", file("tail.txt", gbkLines + std::string(3 << 20, '\0')),
         Outcome::notText, TextFault::nulCharacter, 3},
    };
    for (const Case& c : cases) {
        // The bound is 1 << 20 bytes; the files of zeros are 3 << 20 bytes, so their NUL has to be
        // found in the part that is read.
        const ImportFileRead read = readImportFile(c.path, keyLayout(), 1 << 20);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        EXPECT_EQ(read.fault, c.fault) << c.name;
        EXPECT_EQ(read.faultLine, c.faultLine) << c.name;
        // Whatever the reason for refusing, nothing is parsed and no text is handed back.
        EXPECT_EQ(read.parse.lineCount, 0) << c.name;
        EXPECT_TRUE(read.text.empty()) << c.name;
    }
}

TEST_F(ImportFileTest, UnicodeFilesAreReadAsTextInTheirOwnForm) {
    // UTF-16LE built by hand: the byte-order mark, then each ASCII byte followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : kKey + "\r\n\r\n" + kKey + "\r\n") {
        utf16 += c;
        utf16 += '\0';
    }
    const ImportFileRead read = readImportFile(file("u16.txt", utf16), keyLayout(), 1 << 20);
    ASSERT_EQ(read.outcome, ImportFileRead::Outcome::parsed);
    EXPECT_EQ(read.parse.lineCount, 2);
    // The empty line between the keys becomes null in info, while lineCount counts only the two
    // key lines.
    EXPECT_EQ(importInfo(read.text, keyLayout()).toJson(),
              R"({"info":[{"cdkey":")" + kKey + R"("},null,{"cdkey":")" + kKey + R"("}]})");
    EXPECT_EQ(read.form.encoding, TextEncoding::Utf16Le);
    EXPECT_EQ(read.form.lineEnd, "\r\n");
}

TEST_F(ImportFileTest, AFileTooLargeIsRefusedWithTheLinesThatFitWithoutReadingItAll) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += kKey + "\r\n";
    }
    const std::string element = R"({"cdkey":")" + kKey + R"("})";
    // Room for "info" with exactly ten elements.
    const std::size_t ten = std::string(R"({"info":[]})").size() + 10 * element.size() + 9;
    // Each wide line holds 460 ignored bytes after the separator, so its size is far beyond the
    // one element it adds.
    const std::string wide = kKey + "#?#" + std::string(ten, 'x') + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int fit;
    };
    const Case cases[] = {
        {"a long file", text, 10},
        // Fields the layout ignores make a file far longer than its request: it is read only
        // to twice the bound, and its whole lines in that part are what fits.
        {"long ignored fields", wide + wide + text, 1},
    };
    // For the ignored fields: twice 460 is 920 bytes, and a wide line is 32 + 3 + 460 + 2 = 497
    // bytes, so only one wide line is whole in the part read, and one line fits.
    for (const Case& c : cases) {
        const ImportFileRead read = readImportFile(file("big.txt", c.bytes), keyLayout(), ten);
        EXPECT_EQ(read.outcome, ImportFileRead::Outcome::tooLarge) << c.name;
        EXPECT_EQ(read.linesThatFit, c.fit) << c.name;
        EXPECT_TRUE(read.text.empty()) << c.name;
    }
    // Ten lines are read and sent whole.
    const ImportFileRead fits =
        readImportFile(file("ten.txt", text.substr(0, 10 * (kKey.size() + 2))), keyLayout(), ten);
    ASSERT_EQ(fits.outcome, ImportFileRead::Outcome::parsed);
    EXPECT_EQ(fits.parse.lineCount, 10);
    // The text sent is exactly as long as the bound, so a bound that is met exactly is still
    // allowed.
    EXPECT_EQ(importInfo(fits.text, keyLayout()).toJson().size(), ten);
}

TEST(ImportFileBudget, TheRequestAndItsEnvelopeStayWithinTheBound) {
    // The request goes as hex: twice its size, and the envelope around it.
    EXPECT_LE(2 * requestTextBudget(64 << 20) + 256, std::size_t{64} << 20);
    // The budget is also close to the bound: its hex form falls short of 64 MiB by less than 1024
    // bytes.
    EXPECT_GT(2 * requestTextBudget(64 << 20), (std::size_t{64} << 20) - 1024);
    // A bound too small for the envelope leaves a budget of zero.
    EXPECT_EQ(requestTextBudget(100), 0u);
}

}  // namespace
}  // namespace kd
