// The imports of accounts and single codes on the import family: files of either encoding and
// line end, expiries judged by their length and sent as the file holds them, points as numbers,
// 32-byte passwords lower-cased, a report that masks the passwords and only its owner can read,
// and the duplicates file.

#include <filesystem>
#include <fstream>
#include <string>

#include "pages/users/account_import_windows.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "service/codecs.h"
#include "service/reference_cache.h"
#include "service/text_file.h"
#include "tests/pages/users/users_fixture.h"
#include "tests/support/import_info.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/open_file_dialog.h"

namespace kd::testing {
namespace {

namespace fs = std::filesystem;

// 32 bytes of mixed-case hex; used as a password, it is expected to be sent in lower case.
const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";  // 32 bytes
// A code of 32 bytes, the shortest length a code line accepts.
const std::string kCode = std::string(32, 'C');

// An account's expiry needs 17 bytes, a code's 18; whatever its form, it goes as it stands.
TEST(AccountImportLines, ExpiriesAreJudgedByTheirLengthAlone) {
    struct Case {
        bool code;
        std::string expiry;
        bool accepted;
    };
    // An account's expiry is refused at 16 bytes and accepted at 17, a code's refused at 17 and
    // accepted at 18; content is not checked, so "2027-13-45 99:99:99" passes.
    const Case cases[] = {
        {false, "2027-01-01 0:0:0", false},  // 16 bytes
        {false, "2027-01-01 0:00:0", true},   {false, "2027-01-01T00:00:00", true},
        {false, "2027-13-45 99:99:99", true},  // the service judges the date itself
        {true, "2027-01-01 0:00:0", false},    // 17 bytes
        {true, "2027-01-01 00:00:0", true},   {true, "2027-01-01T00:00:00", true},
    };
    for (const Case& c : cases) {
        // Fields are joined by "#?#": an account line holds account, password, secure password and
        // expiry, a code line holds code and expiry.
        const std::string line =
            c.code ? kCode + "#?#" + c.expiry : "alice01#?#secret1#?#secret2#?#" + c.expiry;
        const ImportLayout layout = c.code ? singleCodeImportLine() : userImportLine();
        const ImportParse parse = parseImportText(line, layout);
        EXPECT_EQ(!parse.hasBadLine, c.accepted) << c.expiry << (c.code ? " (code)" : "");
        // An accepted expiry is sent exactly as written, a refused one leaves the first entry's
        // expiry empty.
        EXPECT_EQ(importInfo(line, layout).getText("info[0].expireTime"),
                  c.accepted ? c.expiry : "")
            << c.expiry;
    }
}

class AccountImportTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        // The software list is cached for 3600 seconds with one entry, id 7, for the import
        // windows' software combos.
        cachePut("appGroup", R"({"status":200,"data":[{"id":7,"name":"软件甲"}]})", 3600);
        // Card types follow the software: the one card type has id appid*10+2, so software 7
        // offers card type 72.
        service().replyWith("getAppCardsGroup", [](const standin::RecordedRequest& r) {
            const int appId = r.data.value("appid", 0);
            return jsonReply({{"status", 200},
                              {"data", json::array({{{"id", appId * 10 + 2}, {"name", "天卡"}}})}});
        });
        // The file dialog returns whatever path chooseFile last wrote.
        setOpenFileDialogHook(
            [this](const std::string&, std::string_view, std::string_view) { return m_chosen; });
        // The list is static, so it is cleared for each test.
        opened().clear();
        // Opening a file in the shell is only recorded and reported as done.
        platform::setShellOpenHook([](const std::string& path) {
            opened().push_back(path);
            return true;
        });
        // Reports and duplicate files are written under this folder's "algorithm" subfolder, which
        // dataFile names.
        platform::setUserDataFolder((m_dir / "data").string());
    }
    void TearDown() override {
        setOpenFileDialogHook({});
        platform::setShellOpenHook(nullptr);
        userImportWindow().close();
        singleCodeImportWindow().close();
        UserPagesTest::TearDown();
    }
    // Writing in binary keeps the bytes and line ends exactly as given; clicking "opt" then goes
    // through the dialog hook to m_chosen.
    void chooseFile(ImportWindow& window, const std::string& name, const std::string& bytes) {
        m_chosen = (m_dir / name).string();
        std::ofstream(m_chosen, std::ios::binary) << bytes;
        kit::click(window.view().element("opt"));
        EXPECT_TRUE(waitIdle());  // the file is read off the UI thread
    }
    fs::path dataFile(std::string_view name) const {
        return m_dir / "data" / "algorithm" / std::string(name);
    }
    // True when no group or other permission bits are set.
    static bool ownerOnly(const fs::path& path) {
        const fs::perms p = fs::status(path).permissions();
        return (p & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
    }

    // Kept as a function-local static so the shell hook's lambda, which captures nothing, can
    // reach it.
    static std::vector<std::string>& opened() {
        static std::vector<std::string> files;
        return files;
    }

    std::string m_chosen;
};

TEST_F(AccountImportTest, AccountFilesOfEitherFormAreSentAlike) {
    // The middle line is blank; it is neither counted nor refused and is sent as null in its
    // place.
    const std::string lines[] = {
        "alice01#?#" + kDigest + "#?#secret2#?#2027-01-01T00:00:00#?#12.5#?#MAC-A", "",
        "Bob0002#?#pass123"};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The same lines as GBK with CRLF and a final line end, and as UTF-8 with LF and none; both
    // must give the same request.
    const Case cases[] = {
        {"crlf-gbk.txt", utf8ToGbk(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n")},
        {"lf-utf8.txt", lines[0] + "\n" + lines[1] + "\n" + lines[2]},
    };
    service().reply("addAppUserLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    users.show("user/userSlist");
    for (const Case& c : cases) {
        ASSERT_TRUE(userImportWindow().open());
        ASSERT_TRUE(waitIdle());
        chooseFile(userImportWindow(), c.name, c.bytes);
        // Two accounts: the blank line is not counted.
        EXPECT_EQ(textOf("@userSlistLmport:remarks"), "检测到上传帐号总数为:2") << c.name;
        comboSelectById(el("@userSlistLmport:software"), 7);
        // The success notice is answered in advance so the click does not wait on it.
        setNextConfirmAnswers({notice("导入成功")});
        const ojson sent = nextRequest("addAppUserLmport", [] { click("@userSlistLmport:oper"); });
        // The digest goes in lower case, the points as the number 12.5, and fields missing from
        // Bob's line go empty with 0 points.
        EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,"info":[
            {"user":"alice01","pwd":"0123456789abcdef0123456789abcdef","pwds":"secret2",
             "expireTime":"2027-01-01T00:00:00","tally":12.5,"mac":"MAC-A"},
            null,
            {"user":"Bob0002","pwd":"pass123","pwds":"","expireTime":"","tally":0,"mac":""}]}})"))
            << c.name;
        ASSERT_TRUE(waitIdle());
        // A successful import closes the window.
        EXPECT_FALSE(userImportWindow().isOpen());
        service().clearRequests();
    }
}

TEST_F(AccountImportTest, TheReportMasksPasswordsAndOnlyItsOwnerMayReadIt) {
    users.show("user/userSlist");
    ASSERT_TRUE(userImportWindow().open());
    ASSERT_TRUE(waitIdle());
    // The first line breaks five rules: an account starting with a digit, a 3-character secure
    // password, a 16-byte expiry, non-numeric points and a 33-byte machine code; the second has an
    // empty secure password and a 16-byte expiry; the third is good.
    const std::string text = "1alice#?#secret1#?#abc#?#2027-13-01 00:00#?#12abc#?#" +
                             std::string(33, 'm') +
                             "\r\n"
                             "bobby01#?#goodpass#?##?#abcdefghijklmnop\r\n"
                             "carol01#?#goodpass#?#goodpass#?#2027-01-01 00:00:00#?#1#?#m\r\n";
    chooseFile(userImportWindow(), "bad.txt", text);
    // The report button appears once any line is refused, and the import itself is then refused.
    EXPECT_TRUE(kit::isShown(el("@userSlistLmport:proposes")));
    comboSelectById(el("@userSlistLmport:software"), 7);
    click("@userSlistLmport:oper");
    EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");

    click("@userSlistLmport:propose");
    // Each line is written back with its passwords as "******" and missing fields empty up to six;
    // a bad line's messages, each prefixed "|**|", follow in braces, and a good line has none. An
    // empty secure password stays empty rather than masked.
    const std::string expected =
        "1alice#?#******#?#******#?#2027-13-01 00:00#?#12abc#?#" + std::string(33, 'm') +
        "{|**|请输入以字母开头6-16位的用户账号.|**|请输入6-16位的安全密码.|**|"
        "请输入正确的过期时间格式"
        "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.|**|请输入长度小于32位的机器码}"
        "\r\n"
        "bobby01#?#******#?##?#abcdefghijklmnop#?##?#"
        "{|**|请输入6-16位的安全密码.|**|请输入正确的过期时间格式}\r\n"
        "carol01#?#******#?#******#?#2027-01-01 00:00:00#?#1#?#m\r\n";
    std::string report;
    ASSERT_TRUE(readFileBytes(dataFile(kImportReportName).string(), report));
    EXPECT_EQ(report, expected);
    // The report must grant no group or other permissions.
    EXPECT_TRUE(ownerOnly(dataFile(kImportReportName)));
    EXPECT_EQ(countOf("addAppUserLmport"), 0u);
}

// A report imported again holds "******" for every password: such a line is refused, never
// sent with the mask as the account's password.
TEST_F(AccountImportTest, APasswordMaskedInAReportIsRefusedWithItsOwnMessage) {
    users.show("user/userSlist");
    ASSERT_TRUE(userImportWindow().open());
    ASSERT_TRUE(waitIdle());
    // Alice has both passwords masked, Bob only the secure one.
    chooseFile(userImportWindow(), "again.txt",
               "alice01#?#******#?#******#?#2027-01-01 00:00:00\r\n"
               "bobby01#?#goodpass#?#******\r\n");
    EXPECT_TRUE(kit::isShown(el("@userSlistLmport:proposes")));
    comboSelectById(el("@userSlistLmport:software"), 7);
    click("@userSlistLmport:oper");
    EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");
    click("@userSlistLmport:propose");
    std::string report;
    ASSERT_TRUE(readFileBytes(dataFile(kImportReportName).string(), report));
    // Each masked password gets its own message in place of the length message, and the mask stays
    // in the report.
    EXPECT_EQ(report,
              "alice01#?#******#?#******#?#2027-01-01 00:00:00#?##?#"
              "{|**|用户密码是报告中隐去的******,请填写真实的用户密码."
              "|**|安全密码是报告中隐去的******,请填写真实的安全密码.}\r\n"
              "bobby01#?#******#?#******#?##?##?#"
              "{|**|安全密码是报告中隐去的******,请填写真实的安全密码.}\r\n");
    EXPECT_EQ(countOf("addAppUserLmport"), 0u);
}

// The single-code lines hold the code to its rule (32 to 36 bytes, not only double-byte
// characters) and the points to their range; one line outside refuses the file.
TEST_F(AccountImportTest, CodesAndPointsOutsideTheirBoundsRefuseTheCodeFile) {
    const std::string codeMessage = "|**|请输入长度32-36位的用户卡密.";
    const std::string pointsMessage = "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.";
    // Sixteen double-byte characters make 32 bytes.
    std::string wide;
    for (int i = 0; i < 16; ++i) {
        wide += "中";
    }
    struct Case {
        std::string code;
        const char* points;
        std::string messages;  // "" for a good line
    };
    // Codes of 31 and 37 bytes are refused, 32 and 36 accepted; one double-byte character among
    // single bytes passes while all double-byte is refused; points of ±99999999.99 pass and
    // ±100000000 fail.
    const Case cases[] = {
        {std::string(31, 'A'), "0", codeMessage},
        {std::string(32, 'A'), "0", ""},
        {std::string(36, 'A'), "0", ""},
        {std::string(37, 'A'), "0", codeMessage},
        {"卡" + std::string(30, 'A'), "0", ""},  // 32 bytes, not only double-byte
        {wide, "0", codeMessage},                // 32 bytes, all double-byte
        {kCode, "99999999.99", ""},
        {kCode, "-99999999.99", ""},
        {kCode, "100000000", pointsMessage},
        {kCode, "-100000000", pointsMessage},
    };
    std::string file;
    std::string report;
    for (const Case& c : cases) {
        const std::string line = c.code + "#?#2027-01-01 00:00:00#?#" + c.points;
        file += line + "\r\n";
        // Code lines gain one empty trailing field before any braces, so a good line ends in
        // "#?#".
        report += line + "#?#" + (c.messages.empty() ? "" : "{" + c.messages + "}") + "\r\n";
    }
    codes.show("user/cdkeySlist");
    ASSERT_TRUE(singleCodeImportWindow().open());
    ASSERT_TRUE(waitIdle());
    chooseFile(singleCodeImportWindow(), "bounds.txt", file);
    EXPECT_TRUE(kit::isShown(el("@cdkeySlistLmport:proposes")));
    click("@cdkeySlistLmport:propose");
    std::string written;
    ASSERT_TRUE(readFileBytes(dataFile(kImportReportName).string(), written));
    EXPECT_EQ(written, report);
    // The window does not report ready while the loaded file holds refused lines.
    EXPECT_FALSE(singleCodeImportWindow().isReady());
}

TEST_F(AccountImportTest, CodesGoWithTheirSoftwareAndCardTypeAndTheDuplicatesAreOffered) {
    codes.show("user/cdkeySlist");
    ASSERT_TRUE(singleCodeImportWindow().open());
    ASSERT_TRUE(waitIdle());
    const std::string longCode = std::string(36, 'D');
    // The second line is a bare 36-byte code; no line is refused, so the report button stays
    // hidden.
    chooseFile(singleCodeImportWindow(), "codes.txt",
               kCode + "#?#2027-01-01 00:00:00#?#3\n" + longCode + "\n");
    EXPECT_FALSE(kit::isShown(el("@cdkeySlistLmport:proposes")));
    // Software is checked first, then card type.
    click("@cdkeySlistLmport:oper");
    EXPECT_EQ(currentToast(), "请选择软件.");
    kit::sendInput(el("@cdkeySlistLmport:software"), kit::Event::ComboSelected, 1);
    ASSERT_TRUE(waitIdle());
    // Picking software 7 fetches its card types; 72 is 7*10+2 from the fixture's reply.
    ASSERT_TRUE(waitFor([] { return comboItemCount(el("@cdkeySlistLmport:cards")) == 2; }));
    click("@cdkeySlistLmport:oper");
    EXPECT_EQ(currentToast(), "请选择卡类.");
    comboSelectById(el("@cdkeySlistLmport:cards"), 72);

    // The reply's data holds the duplicate codes' text.
    service().reply("addAppCdkeyLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功1个"}, {"data", longCode}}));
    // Answering yes to the duplicates question writes that text to a file and opens it.
    setNextConfirmAnswers({yes("导入成功1个\n是否查看重复账号数据?")});
    const ojson sent = nextRequest("addAppCdkeyLmport", [] { click("@cdkeySlistLmport:oper"); });
    // The second line's missing expiry goes empty and its points as 0.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":7,
        "cardsid":72,"info":[{"cdkey":")" +
                                 kCode + R"(","expireTime":"2027-01-01 00:00:00",
        "tally":3,"mac":""},{"cdkey":")" +
                                 longCode + R"(","expireTime":"","tally":0,
        "mac":""}]}})"));
    ASSERT_TRUE(waitFor([] { return !opened().empty(); }));
    std::string duplicates;
    ASSERT_TRUE(readFileBytes(dataFile(kDuplicatesName).string(), duplicates));
    // The duplicates file holds exactly the service's data.
    EXPECT_EQ(duplicates, longCode);
    EXPECT_TRUE(ownerOnly(dataFile(kDuplicatesName)));
    EXPECT_FALSE(singleCodeImportWindow().isOpen());
}

}  // namespace
}  // namespace kd::testing
