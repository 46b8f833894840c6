#include "platform/ini_file.h"
#include "service/codecs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <string>

namespace p = kd::platform;

namespace {

class IniFile : public ::testing::Test {
protected:
    void write(const std::string& text) {
        QFile f(QString::fromStdString(m_path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string contents() {
        QFile f(QString::fromStdString(m_path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    QTemporaryDir m_dir;
    std::string m_path = (m_dir.path() + "/config.ini").toStdString();
};

}  // namespace

TEST_F(IniFile, LookupRules) {
    write(
        "\xEF\xBB\xBF[Root]\r\n"
        "; a comment=not a key\r\n"
        "  DevUser  =  张三  \r\n"
        "quoted=\"  spaced  \"\r\n"
        "empty=\r\n"
        "eq=a=b\r\n"
        "[other]\r\n"
        "devUser=someone else\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"root", "devuser", "张三"},
        {"ROOT", "DEVUSER", "张三"},
        {"root", "quoted", "  spaced  "},
        {"root", "empty", ""},
        {"root", "eq", "a=b"},
        {"other", "devUser", "someone else"},
        {"root", "missing", "fb"},
        {"nosection", "devUser", "fb"},
        {"root", "; a comment", "fb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p::iniRead(m_path, c.section, c.key, "fb"), c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(p::iniFind(m_path, "root", "empty"), std::optional<std::string>(""));
    EXPECT_EQ(p::iniFind(m_path, "root", "missing"), std::nullopt);
    EXPECT_EQ(p::iniRead(m_dir.path().toStdString() + "/none.ini", "root", "a", "d"), "d");
}

TEST_F(IniFile, WritesKeepEverythingElse) {
    write("; head\n[root]\ndevUser=old\n\n[other]\nx=1\n");
    ASSERT_TRUE(p::iniWrite(m_path, "ROOT", "DEVUSER", "新"));  // replaces in place
    ASSERT_TRUE(p::iniWrite(m_path, "root", "devCheck", "1"));  // appended to its section
    ASSERT_TRUE(p::iniWrite(m_path, "third", "k", "v"));        // new section at the end
    EXPECT_EQ(contents(), "; head\n[root]\ndevUser=" + kd::utf8ToGbk("新") +
                              "\ndevCheck=1\n\n[other]\nx=1\n[third]\nk=v\n");
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "新");
    EXPECT_EQ(p::iniRead(m_path, "other", "x"), "1");
    ASSERT_TRUE(p::iniRemoveKey(m_path, "root", "devCheck"));
    EXPECT_EQ(p::iniFind(m_path, "root", "devCheck"), std::nullopt);
    EXPECT_TRUE(p::iniRemoveKey(m_path, "root", "never"));
}

// A root value whose code page 936 bytes happen to be valid UTF-8 is what was written, in a
// file that is otherwise UTF-8 too (read the file's way it would be "¥̨¥̨").
TEST_F(IniFile, RootValuesAreCodePage936UnlessTheFileHasAMark) {
    const std::string gbk = "\xC2\xA5\xCC\xA8\xC2\xA5\xCC\xA8";  // 楼台楼台
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"ASCII otherwise", "[service]\nk=v\n[root]\ndevUser=" + gbk + "\n", "楼台楼台"},
        {"UTF-8 otherwise", "[service]\nk=售后\n[ROOT]\ndevUser=" + gbk + "\n", "楼台楼台"},
        {"a UTF-8 mark", "\xEF\xBB\xBF[root]\ndevUser=楼台楼台\n", "楼台楼台"},
        // With a mark the value is the file's: these bytes read as UTF-8.
        {"a UTF-8 mark on those bytes", "\xEF\xBB\xBF[root]\ndevUser=" + gbk + "\n",
         "\xC2\xA5\xCC\xA8\xC2\xA5\xCC\xA8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), c.expected);
        EXPECT_EQ(p::iniSection(m_path, "root"),
                  (std::vector<std::pair<std::string, std::string>>{{"devUser", c.expected}}));
    }
    // The other sections keep their own reading beside it.
    write("[service]\nk=售后\n[root]\ndevUser=" + gbk + "\n");
    EXPECT_EQ(p::iniRead(m_path, "service", "k"), "售后");
    ASSERT_TRUE(p::iniWrite(m_path, "root", "devUser", "楼台楼台"));
    EXPECT_EQ(contents(), "[service]\nk=售后\n[root]\ndevUser=" + gbk + "\n");
    EXPECT_EQ(p::iniRead(m_path, "service", "k"), "售后");
}

TEST_F(IniFile, CreatesTheFileAndKeepsCrLfAndBom) {
    ASSERT_TRUE(p::iniWrite(m_path, "root", "devUser", "a"));
    EXPECT_EQ(contents(), "[root]\ndevUser=a\n");
    write("\xEF\xBB\xBF[root]\r\na=1\r\n");
    ASSERT_TRUE(p::iniWrite(m_path, "root", "b", "2"));
    EXPECT_EQ(contents(), "\xEF\xBB\xBF[root]\r\na=1\r\nb=2\r\n");
}

TEST_F(IniFile, RefusesLineBreaksThatWouldForgeKeys) {
    write("[root]\na=1\n");
    EXPECT_FALSE(p::iniWrite(m_path, "root", "devUser", "x\n[root]\ndevPwd=evil"));
    EXPECT_FALSE(p::iniWrite(m_path, "root", "a=b", "x"));
    EXPECT_FALSE(p::iniWrite(m_path, "root", "", "x"));
    EXPECT_FALSE(p::iniWrite(m_path, "ro]ot", "k", "x"));
    EXPECT_EQ(contents(), "[root]\na=1\n");
    EXPECT_FALSE(p::iniWrite(m_dir.path().toStdString() + "/no/such/dir/x.ini", "s", "k", "v"));
}

// Without a mark, section "root" is code page 936 and the rest of a file of UTF-8 bytes is
// UTF-8, of any other code page 936; a write keeps that, and every line it does not change keeps
// its bytes, even one that fits neither.
TEST_F(IniFile, ReadsAndWritesInTheFilesOwnEncoding) {
    const std::string gbk = kd::utf8ToGbk("; 配置\n[root]\ndevUser=张三\n[service]\nnote=售后\n");
    const std::string stray = ";\xFF\xFE\n";  // neither UTF-8 nor code page 936
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // once devUser is 李四 and devCheck 1
    };
    const Case cases[] = {
        {"code page 936", stray + gbk,
         stray + kd::utf8ToGbk("; 配置\n[root]\ndevUser=李四\ndevCheck=1\n[service]\nnote=售后\n")},
        {"UTF-8", "; 配置\n[root]\ndevUser=" + kd::utf8ToGbk("张三") + "\n[service]\nnote=售后\n",
         "; 配置\n[root]\ndevUser=" + kd::utf8ToGbk("李四") +
             "\ndevCheck=1\n[service]\nnote=售后\n"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF[root]\r\ndevUser=张三\r\n[service]\r\nnote=售后\r\n",
         "\xEF\xBB\xBF[root]\r\ndevUser=李四\r\ndevCheck=1\r\n[service]\r\nnote=售后\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "张三");
        EXPECT_EQ(p::iniSection(m_path, "service"),
                  (std::vector<std::pair<std::string, std::string>>{{"note", "售后"}}));
        ASSERT_TRUE(p::iniWrite(m_path, "root", "devUser", "李四"));
        ASSERT_TRUE(p::iniWrite(m_path, "root", "devCheck", "1"));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "李四");
    }
}

namespace {

// The text in UTF-16 of that byte order, after its byte-order mark.
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String()) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace

// A common editor saves "Unicode" as UTF-16 with a byte-order mark, and old ones end lines with
// CR alone: both are read (a key there is never "not set"), and written back as they came.
TEST_F(IniFile, ReadsUtf16AndCrOnlyFilesAndWritesThemBackAlike) {
    const std::string before =
        "[service]\r\napiBaseUrl=https://api.test/\r\n[root]\r\ndevUser=张三\r\n";
    const std::string after =
        "[service]\r\napiBaseUrl=https://api.test/\r\n[root]\r\ndevUser=李四\r\ndevCheck=1\r\n";
    auto crOnly = [](std::string text) {
        std::erase(text, '\n');
        return text;
    };
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"UTF-16 little-endian", utf16(before, false), utf16(after, false)},
        {"UTF-16 big-endian", utf16(before, true), utf16(after, true)},
        // Without a mark, the root section is code page 936 beside a UTF-8 rest.
        {"CR line ends", "; 配置\r" + kd::utf8ToGbk(crOnly(before)),
         "; 配置\r" + kd::utf8ToGbk(crOnly(after))},
        {"code page 936 with CR line ends", kd::utf8ToGbk(crOnly(before)),
         kd::utf8ToGbk(crOnly(after))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        EXPECT_EQ(p::iniFind(m_path, "service", "apiBaseUrl"),
                  std::optional<std::string>("https://api.test/"));
        EXPECT_EQ(p::iniSection(m_path, "root"),
                  (std::vector<std::pair<std::string, std::string>>{{"devUser", "张三"}}));
        ASSERT_TRUE(p::iniWrite(m_path, "root", "devUser", "李四"));
        ASSERT_TRUE(p::iniWrite(m_path, "root", "devCheck", "1"));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "李四");
    }
}

// Odd bytes in config.ini (a NUL, a 100 kB line, a file that is no text) are read as far as
// they go, and the console's own write keeps every byte it did not write.
TEST_F(IniFile, AWriteKeepsEveryByteItDidNotWrite) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> apiBaseUrl;
    };
    const Case cases[] = {
        // Read whole: the settings' own check refuses a control character.
        {"a NUL in a value", "[service]\napiBaseUrl=https://api.test/\0tail\n"s,
         "https://api.test/\0tail"s},
        {"a line of a NUL", "[service]\n\0\napiBaseUrl=https://api.test/\n"s, "https://api.test/"},
        {"a 100 kB line",
         "[service]\n" + std::string(100000, 'x') + "\napiBaseUrl=https://api.test/\n",
         "https://api.test/"},
        {"code page 936 ending in a line that starts with a NUL",
         kd::utf8ToGbk("[service]\napiBaseUrl=https://api.test/\n[root]\ndevUser=张三\n") +
             "\0junk\xB5\n"s,
         "https://api.test/"},
        {"no text", "\x01\x02\xff\xfe\x80\0\n"s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        EXPECT_EQ(p::iniFind(m_path, "service", "apiBaseUrl"), c.apiBaseUrl);
        ASSERT_TRUE(p::iniWrite(m_path, "kd", "k", "v"));
        EXPECT_EQ(contents(), c.text + "[kd]\nk=v\n");
    }
}

// A large file is read once: later lookups take the kept lines while the file stays as it was
// (same size, same time of change), and read it again once it changes.
TEST_F(IniFile, AFileThatStaysAsItWasIsReadOnce) {
    namespace fs = std::filesystem;
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(1);
    write("[root]\ndevUser=aaaa\n");
    fs::last_write_time(m_path, settled);
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "aaaa");
    // Other bytes of the same size behind the same time of change: the kept lines answer.
    write("[root]\ndevUser=bbbb\n");
    fs::last_write_time(m_path, settled);
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "aaaa");
    EXPECT_EQ(p::iniSection(m_path, "root").size(), 1u);
    // A change of time: read again.
    fs::last_write_time(m_path, settled + std::chrono::seconds(1));
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "bbbb");
    // A file changed just now is never kept: a second change within the same tick shows.
    write("[root]\ndevUser=cccc\n");
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "cccc");
    write("[root]\ndevUser=dddd\n");
    EXPECT_EQ(p::iniRead(m_path, "root", "devUser"), "dddd");
}
