// The import family on the card-key import: files of every encoding and line end, null
// elements at blank lines, a bad line refusing the file and its report in the file's own form,
// files that cannot be imported refused aloud, the duplicates the service already had, the
// upload's checks in order, and a large file read and sent while the window goes on.

#include <sys/stat.h>

#include <QString>
#include <QTimer>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/text_file.h"
#include "tests/pages/cards/card_pages_fixture.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

const std::string kKey1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string kKey2 = "卡密" + std::string(30, '9');  // 34 bytes in code page 936

// UTF-16 LE with its mark (the texts here are of the first plane).
std::string utf16Le(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String()) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class CardImportTest : public CardPagesTest {
protected:
    void SetUp() override {
        CardPagesTest::SetUp();
        keys.show("card/card");
        settleReplies();
        setOpenFileDialogHook(
            [this](const std::string& start, std::string_view title, std::string_view filter) {
                m_dialog = start + "|" + std::string(title) + "|" + std::string(filter);
                return m_chosen;
            });
        ASSERT_TRUE(cardKeyImport().open());
        settleReplies();
    }
    void TearDown() override {
        cardKeyImport().close();
        CardPagesTest::TearDown();
    }
    kit::Handle field(const char* name) const { return cardKeyImport().view().element(name); }

    // Writes the bytes as a file and picks it with "opt"; returns once it is read.
    void chooseFile(const std::string& name, const std::string& bytes) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        choosePath(path);
    }
    void choosePath(const std::string& path) {
        m_chosen = path;
        kit::click(field("opt"));
        EXPECT_TRUE(waitIdle());
    }
    void chooseSoftwareAndType() {
        pick(field("software"), 5);
        settleReplies();
        comboSelectById(field("cards"), 51);
    }
    std::string dataFile(std::string_view name) const {
        std::string bytes;
        readFileBytes((m_dir / "data" / "algorithm" / std::string(name)).string(), bytes);
        return bytes;
    }

    ListDriver keys{*this, cardKeyPage()};
    std::string m_chosen;
    std::string m_dialog;
};

TEST_F(CardImportTest, FilesOfEveryEncodingAndLineEndAreSentAlike) {
    const std::string lines[] = {kKey1 + "#?#60#?#1.5", "", kKey2 + "#?#1440#?#0#?#extra"};
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"crlf-gbk.txt", utf8ToGbk(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n")},
        {"lf-utf8.txt", lines[0] + "\n" + lines[1] + "\n" + lines[2]},
        {"bom.txt", "\xEF\xBB\xBF" + lines[0] + "\r\n\r\n" + lines[2] + "\r\n"},
        {"utf16.txt", utf16Le(lines[0] + "\r\n\r\n" + lines[2] + "\r\n")},
    };
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    for (const Case& c : cases) {
        if (!cardKeyImport().isOpen()) {
            ASSERT_TRUE(cardKeyImport().open());
            settleReplies();
        }
        chooseFile(c.name, c.bytes);
        EXPECT_EQ(m_dialog, platform::desktopFolder() + "|选择需要导入的卡密|文本文件|*.txt");
        EXPECT_EQ(getEditText(field("path")), c.name);
        EXPECT_EQ(getEditText(field("remarks")), "检测到上传帐号总数为:2");
        EXPECT_FALSE(kit::isShown(field("proposes")));
        chooseSoftwareAndType();
        kit::click(field("pay"));
        setNextConfirmAnswers({notice("导入成功")});
        const std::size_t lists = countOf("getAppCardList");
        const ojson sent = nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); });
        EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":5,
            "cardsid":51,"pay":1,"info":[{"cdkey":")" +
                                     kKey1 + R"(","time":60,"tally":1.5},
            null,{"cdkey":")" + kKey2 +
                                     R"(","time":1440,"tally":0}]}})"))
            << c.name;
        EXPECT_EQ(waitForRequest("getAppCardList", lists + 1)["curr"], 1);
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(cardKeyImport().isOpen());
    }
    EXPECT_TRUE(openedFiles().empty());  // no duplicates: nothing written
}

TEST_F(CardImportTest, ABadLineRefusesTheFileAndItsReportKeepsTheFilesForm) {
    struct Case {
        const char* name;
        std::string lineEnd;
        bool gbk;
    };
    for (const Case& c : {Case{"bad-gbk.txt", "\r\n", true}, Case{"bad-utf8.txt", "\n", false}}) {
        const std::string text =
            kKey1 + "#?#60#?#1.5abc" + c.lineEnd + "短#?#abc" + c.lineEnd + kKey2 + c.lineEnd;
        chooseFile(c.name, c.gbk ? utf8ToGbk(text) : text);
        EXPECT_TRUE(kit::isShown(field("proposes"))) << c.name;
        EXPECT_EQ(getEditText(field("remarks")), "检测到上传帐号总数为:3");
        chooseSoftwareAndType();
        kit::click(field("oper"));
        EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");

        kit::click(field("propose"));
        const std::string report =
            kKey1 + "#?#60#?#1.5abc{|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.}" +
            c.lineEnd +
            "短#?#abc#?#{|**|请输入长度32-36位的卡密.|**|请输入整数的卡密充值时间(分钟)}" +
            c.lineEnd + kKey2 + "#?##?#" + c.lineEnd;
        EXPECT_EQ(dataFile(kImportReportName), c.gbk ? utf8ToGbk(report) : report) << c.name;
        ASSERT_FALSE(openedFiles().empty());
        EXPECT_EQ(openedFiles().back(),
                  (m_dir / "data" / "algorithm" / kImportReportName).string());
    }
    EXPECT_TRUE(requestsOf("addAppCardLmport").empty());

    // A good file afterwards hides the offer and can be sent.
    chooseFile("good.txt", kKey1 + "\r\n");
    EXPECT_FALSE(kit::isShown(field("proposes")));
    EXPECT_TRUE(cardKeyImport().isReady());
}

// The time has an upper bound only (ten years of minutes), the points a range; one line outside
// refuses the file and the report names each line's fault.
TEST_F(CardImportTest, TimeAndPointsOutsideTheirBoundsRefuseTheFile) {
    const std::string timeMessage = "|**|卡密充值时间超过最大值";
    const std::string pointsMessage = "|**|请输入范围值在-99999999.99 - 99999999.99之间的用户点数.";
    struct Case {
        const char* time;
        const char* points;
        std::string messages;  // "" for a good line
    };
    const Case cases[] = {
        {"5256000", "0", ""},
        {"5256001", "0", timeMessage},
        {"-5", "0", ""},
        {"0", "99999999.99", ""},
        {"0", "100000000", pointsMessage},
        {"0", "-99999999.99", ""},
        {"0", "-100000000", pointsMessage},
        {"5256001", "-100000000", timeMessage + pointsMessage},
    };
    std::string file;
    std::string report;
    for (const Case& c : cases) {
        const std::string line = kKey1 + "#?#" + c.time + "#?#" + c.points;
        file += line + "\r\n";
        report += line + (c.messages.empty() ? "" : "{" + c.messages + "}") + "\r\n";
    }
    chooseFile("bounds.txt", file);
    EXPECT_TRUE(kit::isShown(field("proposes")));
    EXPECT_FALSE(cardKeyImport().isReady());
    kit::click(field("propose"));
    EXPECT_EQ(dataFile(kImportReportName), report);
}

TEST_F(CardImportTest, AFileThatCannotBeImportedIsRefusedAloudAndTheFileReadBeforeStays) {
    chooseFile("keys.txt", kKey1 + "\r\n" + kKey2 + "\r\n");
    const std::string fifo = (m_dir / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer ever comes: the read must not wait
    const std::string gbk = utf8ToGbk(kKey1 + "\r\n" + kKey2 + "\r\n");
    struct Case {
        const char* name;
        std::string path;
        std::string bytes;  // written to the path when not empty
        std::string toast;
    };
    const Case cases[] = {
        {"a folder", m_dir.string(), "", "导入卡密为空"},
        {"a named pipe", fifo, "", "导入卡密为空"},
        // The lines after a NUL were lost unseen; now the file is refused and says where.
        {"GBK with a NUL", (m_dir / "nul.txt").string(), gbk + std::string(1, '\0') + gbk,
         "文件第3行含有空字符,不是文本文件,无法导入."},
        {"a picture", (m_dir / "picture.txt").string(),
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
         "文件第3行含有空字符,不是文本文件,无法导入."},
        {"bytes of no encoding", (m_dir / "junk.txt").string(), kKey1 + "\r\n\xFF\xFE\xFD",
         "文件第2行不是UTF-8、UTF-16或GBK编码的文字,不是文本文件,无法导入."},
    };
    for (const Case& c : cases) {
        if (!c.bytes.empty()) {
            std::ofstream(c.path, std::ios::binary) << c.bytes;
        }
        choosePath(c.path);
        EXPECT_EQ(currentToast(), c.toast) << c.name;
        EXPECT_EQ(getEditText(field("path")), "keys.txt") << c.name;
        EXPECT_EQ(getEditText(field("remarks")), "检测到上传帐号总数为:2") << c.name;
    }
    // The file read before is what goes.
    chooseSoftwareAndType();
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    setNextConfirmAnswers({notice("导入成功")});
    const ojson sent = nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); });
    EXPECT_EQ(sent["data"]["info"].size(), 2u);
    ASSERT_TRUE(waitIdle());
}

TEST_F(CardImportTest, AFileTooLargeForOneRequestSaysHowManyLinesFitAndThatManyGo) {
    // A small bound stands for the console's reply bound, which the request keeps to as well.
    struct Bound {
        std::size_t before = std::exchange(appSettings().maxReplyBytes, 2000);
        ~Bound() { appSettings().maxReplyBytes = before; }
    } bound;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += kKey1 + "#?#" + std::to_string(i) + "#?#1.5\r\n";
    }
    chooseFile("big.txt", text);
    const std::string toast = currentToast();
    const std::string head = "文件过大,一次只能导入此文件的前";
    const std::string tail = "行,请拆分后分批导入.";
    ASSERT_TRUE(toast.starts_with(head) && toast.ends_with(tail)) << toast;
    const int fit = std::stoi(toast.substr(head.size(), toast.size() - head.size() - tail.size()));
    ASSERT_GT(fit, 0);
    ASSERT_LT(fit, 200);
    EXPECT_FALSE(cardKeyImport().isReady());
    EXPECT_TRUE(getEditText(field("path")).empty());

    // One line more than it said is refused again; the lines it said fit are read and sent.
    const auto firstLines = [&text](int count) {
        std::size_t end = 0;
        for (int i = 0; i < count; ++i) {
            end = text.find("\r\n", end) + 2;
        }
        return text.substr(0, end);
    };
    chooseFile("more.txt", firstLines(fit + 1));
    EXPECT_EQ(currentToast(), head + std::to_string(fit) + tail);
    chooseFile("fits.txt", firstLines(fit));
    EXPECT_EQ(getEditText(field("remarks")), "检测到上传帐号总数为:" + std::to_string(fit));
    chooseSoftwareAndType();
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    setNextConfirmAnswers({notice("导入成功")});
    const ojson sent = nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); });
    EXPECT_EQ(sent["data"]["info"].size(), static_cast<std::size_t>(fit));
    ASSERT_TRUE(waitIdle());
}

TEST_F(CardImportTest, TheKeysTheServiceHadAreOfferedAsAFile) {
    chooseFile("keys.txt", kKey1 + "\n" + kKey2 + "\n");
    chooseSoftwareAndType();
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功1张"}, {"data", kKey2 + "\r\n"}}));
    std::string asked;
    setConfirmWaitHook([&asked] { asked = kit::text(kit::byName("@layerSure:msg")); });
    setNextConfirmAnswers({yes("导入成功1张\n是否查看重复账号数据?")});
    nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); });
    ASSERT_TRUE(waitFor([&asked] { return !asked.empty(); }));
    setConfirmWaitHook({});
    EXPECT_EQ(asked, "导入成功1张\n是否查看重复账号数据?");
    ASSERT_TRUE(waitFor([] { return !openedFiles().empty(); }));
    // Written in the imported file's form: UTF-8 with LF.
    EXPECT_EQ(dataFile(kDuplicatesName), kKey2 + "\n");
    EXPECT_FALSE(cardKeyImport().isOpen());
}

TEST_F(CardImportTest, TheUploadChecksComeInOrderAndAFailureKeepsTheFile) {
    kit::click(field("oper"));
    EXPECT_EQ(currentToast(), "请选择软件.");
    pick(field("software"), 5);
    settleReplies();
    kit::click(field("oper"));
    EXPECT_EQ(currentToast(), "请选择卡类.");
    comboSelectById(field("cards"), 51);
    kit::click(field("oper"));
    EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");

    chooseFile("blank.txt", "\r\n\r\n");
    EXPECT_EQ(getEditText(field("remarks")), "检测到上传帐号总数为:0");
    kit::click(field("oper"));
    EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");

    chooseFile("keys.txt", kKey1);
    chooseFile("empty.txt", "");  // refused; the file read before stays
    EXPECT_EQ(currentToast(), "导入卡密为空");
    EXPECT_EQ(getEditText(field("path")), "keys.txt");
    service().reply("addAppCardLmport", jsonReply({{"status", 500}, {"msg", "导入失败"}}));
    nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); });
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "导入失败");
    EXPECT_TRUE(cardKeyImport().isOpen());
    EXPECT_EQ(
        nextRequest("addAppCardLmport", [this] { kit::click(field("oper")); })["data"]["info"],
        ojson::parse(R"([{"cdkey":")" + kKey1 + R"(","time":0,"tally":0}])"));
    ASSERT_TRUE(waitIdle());
}

// Lines of distinct keys, the way a large import file holds them.
std::string manyKeys(int count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 44);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += kKey1.substr(0, kKey1.size() - n.size()) + n + "#?#" + std::to_string(i % 1000) +
                "#?#1.5\r\n";
    }
    return text;
}

TEST_F(CardImportTest, ALargeFileIsReadAndSentWhileTheWindowGoesOnUnderTheLoadingLayer) {
    constexpr int kLines = 50000;
    // Only against a hang: under the sanitizers on a busy machine reading, writing and checking
    // 50,000 lines takes far longer than the usual ceiling.
    constexpr auto kCeiling = std::chrono::minutes(3);
    std::vector<std::string> order;
    // Events the UI thread handles while the import runs: queued before the click, so they come
    // before anything the import's worker hands back.
    const auto during = [&order](std::string what) {
        QTimer::singleShot(0, [&order, what] { order.push_back(what); });
    };
    const std::string path = (m_dir / "large.txt").string();
    std::ofstream(path, std::ios::binary) << manyKeys(kLines);
    m_chosen = path;
    during("an event while reading");
    kit::click(field("opt"));
    order.push_back(isLoading() ? "reading under the loading layer" : "read at once");
    ASSERT_TRUE(waitFor([&] { return !isLoading(); }, kCeiling));
    order.push_back("read: " + getEditText(field("remarks")));

    chooseSoftwareAndType();
    hold("addAppCardLmport");
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    setNextConfirmAnswers({notice("导入成功")});
    during("an event while sending");
    kit::click(field("oper"));
    order.push_back(isLoading() ? "sending under the loading layer" : "sent at once");
    ASSERT_TRUE(waitHeld("addAppCardLmport", kCeiling));
    order.push_back(isLoading() ? "the service has it, the layer still up" : "layer gone early");
    release("addAppCardLmport");
    ASSERT_TRUE(waitFor([] { return !cardKeyImport().isOpen() && !isLoading(); }, kCeiling));
    order.push_back("sent and closed");

    EXPECT_EQ(order, (std::vector<std::string>{
                         "reading under the loading layer", "an event while reading",
                         "read: 检测到上传帐号总数为:" + std::to_string(kLines),
                         "sending under the loading layer", "an event while sending",
                         "the service has it, the layer still up", "sent and closed"}));
    const ojson info = waitForRequest("addAppCardLmport")["data"]["info"];
    ASSERT_EQ(info.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(info[0],
              ojson::parse(R"({"cdkey":")" + kKey1.substr(0, 31) + R"(0","time":0,"tally":1.5})"));
    EXPECT_EQ(info[kLines - 1]["time"], (kLines - 1) % 1000);
    EXPECT_EQ(cardKeyImport().heldBytes(), 0u);
}

// A service on a slow line: it takes the import into a small buffer and reads it slowly, so
// the request sits in the console's send queue for much longer than the stall limit, yet keeps
// draining. The import is never cut, and the user sees the service's own reply.
class SlowLineCardImportTest : public CardImportTest {
protected:
    SlowLineCardImportTest() { m_serviceReceiveBuffer = 16 * 1024; }
};

TEST_F(SlowLineCardImportTest, AnImportTakenSlowlyGetsTheServicesOwnReply) {
    constexpr int kLines = 12000;
    chooseFile("keys.txt", manyKeys(kLines));
    chooseSoftwareAndType();
    appSettings().stallLimit = std::chrono::seconds(1);
    service().readSlowly("addAppCardLmport", 16 * 1024, std::chrono::milliseconds(20));
    service().reply("addAppCardLmport",
                    jsonReply({{"status", 200}, {"msg", "导入成功"}, {"data", ""}}));
    setNextConfirmAnswers({notice("导入成功")});
    kit::click(field("oper"));
    ASSERT_TRUE(
        waitFor([] { return !cardKeyImport().isOpen() && !isLoading(); }, std::chrono::minutes(2)));
    EXPECT_EQ(waitForRequest("addAppCardLmport")["data"]["info"].size(),
              static_cast<std::size_t>(kLines));
    EXPECT_EQ(countOf("addAppCardLmport"), 1u);
}

TEST_F(CardImportTest, ClosingTheWindowLetsGoOfTheFileAndDropsAReadUnderWay) {
    // A file read, good or with a bad line (its report held for "propose"), is let go with the
    // window.
    for (const std::string& text : {manyKeys(1000), manyKeys(1000) + "short\r\n"}) {
        chooseFile("keys.txt", text);
        EXPECT_GT(cardKeyImport().heldBytes(), 1000u * 40);
        cardKeyImport().close();
        EXPECT_EQ(cardKeyImport().heldBytes(), 0u);
        ASSERT_TRUE(cardKeyImport().open());
        settleReplies();
    }

    // Closed while its file is read: the result is dropped, nothing is sent, and the next
    // opening starts with no file.
    const std::string path = (m_dir / "late.txt").string();
    std::ofstream(path, std::ios::binary) << manyKeys(20000);
    m_chosen = path;
    kit::click(field("opt"));
    ASSERT_TRUE(isLoading());
    cardKeyImport().close();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(cardKeyImport().heldBytes(), 0u);
    ASSERT_TRUE(cardKeyImport().open());
    settleReplies();
    EXPECT_TRUE(getEditText(field("path")).empty());
    EXPECT_TRUE(getEditText(field("remarks")).empty());
    chooseSoftwareAndType();
    kit::click(field("oper"));
    EXPECT_EQ(currentToast(), "请先选择需要导入的文件并确保格式正确.");
    EXPECT_TRUE(requestsOf("addAppCardLmport").empty());
}

}  // namespace
}  // namespace kd::testing
