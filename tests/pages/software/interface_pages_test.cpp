// The interface pages: algorithm bindings (the add window's choices from the service, its checks,
// the delete, the code download into the folder and its opening as text) and the interface
// documents (the buttons, one document's sections and tables, the copy gesture).

#include <filesystem>
#include <fstream>

#include "platform/clipboard.h"
#include "platform/shell.h"
#include "service/codecs.h"
#include "tests/pages/software/project_pages_fixture.h"
#include "ui/element_basics.h"
#include "ui/list_kit.h"

namespace kd::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string>& openedFiles() {
    static std::vector<std::string> files;
    return files;
}

class AlgorithmBindingTest : public ProjectPagesTest {
protected:
    void SetUp() override {
        ProjectPagesTest::SetUp();
        m_folder = fs::temp_directory_path() /
                   ("kd-algo-page-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        setAlgorithmFolders({(m_folder / "program" / "algorithm").string()});
        openedFiles().clear();
        platform::setShellOpenHook([](const std::string& path) {
            openedFiles().push_back(path);
            return true;
        });
    }
    void TearDown() override {
        platform::setShellOpenHook(nullptr);
        setAlgorithmFolders({});
        ProjectPagesTest::TearDown();
        fs::remove_all(m_folder);
    }
    // Every file under the test's folder, relative to it.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder)) {
            if (entry.is_regular_file()) {
                names.push_back(fs::relative(entry.path(), m_folder).string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Downloads row 0's code with the service naming the file `name`.
    void download(const std::string& name) {
        service().reply("getAppAlgoCode", jsonReply({{"status", 200},
                                                     {"msg", "算法已下载"},
                                                     {"name", name},
                                                     {"data", "// 示例\nint x;\n"}}));
        sentBy("getAppAlgoCode", [&] { bindings.clickRow(0, "下载算法"); });
    }

    ListDriver bindings{*this, algorithmBindingPage()};
    fs::path m_folder;
};

TEST_F(AlgorithmBindingTest, TheAddWindowTakesItsChoicesFromTheServiceAndChecksInOrder) {
    bindings.show("system/inlet/algoApi");
    bindings.clickToolbar("add");
    FormWindow& form = algorithmBindingAddWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(
        captions(in(form, "inlet")),
        (std::vector<std::string>{"全局有效", "用户登录", "用户注册", "卡密充值", "心跳验证"}));
    EXPECT_EQ(captions(in(form, "algo")).front(), "请选择平台语言");

    expectNothingSent("addAppAlgoList", [] { click("@apiAlgoSlistForm:oper"); });
    EXPECT_EQ(currentToast(), "请选择软件.");
    comboSelectById(in(form, "software"), 2);
    expectNothingSent("addAppAlgoList", [] { click("@apiAlgoSlistForm:oper"); });
    EXPECT_EQ(currentToast(), "请选择平台语言.");

    // "全局有效": every interface, sent as 0.
    comboSelectById(in(form, "algo"), 3);
    const ojson reload = nextRequest("getAppAlgoList", [] { click("@apiAlgoSlistForm:oper"); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("addAppAlgoList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":2,"inletid":0,
                  "algoid":3}})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(form.isOpen());

    // A failed choices load leaves the first items and keeps the save off.
    service().reply("getAppAlgoGroup", jsonReply({{"status", 500}, {"msg", "服务繁忙"}}));
    bindings.clickToolbar("add");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(captions(in(form, "software")), std::vector<std::string>{"请选择软件"});
    EXPECT_EQ(currentToast(), "服务繁忙");
}

TEST_F(AlgorithmBindingTest, TheDeleteAsksTwiceAndSendsTheBindingsInterfaces) {
    bindings.show("system/inlet/algoApi");
    const ojson reload = bindings.sent([&] {
        bindings.clickRow(1, "删除",
                          {yes("确定删除算法?删除后将不可恢复!!"), yes(kDeleteAskAgain)});
    });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(asked(), (std::vector<std::string>{"确定删除算法?删除后将不可恢复!!",
                                                 "删除后不可恢复,请再次确认!!!"}));
    EXPECT_EQ(waitForRequest("delAppAlgoList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":62,"appId":1,
                  "inletId":1}]})"));
}

TEST_F(AlgorithmBindingTest, TheCodeIsWrittenInsideTheFolderAsTextAndOpened) {
    bindings.show("system/inlet/algoApi");
    const ojson asked = nextRequest("getAppAlgoCode", [&] { download("AES-C++"); });
    EXPECT_EQ(asked, ojson::parse(R"({"user":"demo","token":"tok-1","algoid":61})"));
    const fs::path file = m_folder / "program" / "algorithm" / "AES-C++.txt";
    EXPECT_EQ(fileText(file.string()), utf8ToGbk("// 示例\nint x;\n"));
    EXPECT_EQ(openedFiles(), std::vector<std::string>{file.string()});
    EXPECT_EQ(currentToast(), "算法已下载");

    // Names that try to leave the folder still write one file directly inside it.
    for (const char* name : {"../x", "/etc/passwd", "a\\b", "///"}) {
        download(name);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{
                           "program/algorithm/AES-C++.txt", "program/algorithm/___.txt",
                           "program/algorithm/_etc_passwd.txt", "program/algorithm/_x.txt",
                           "program/algorithm/a_b.txt"}));

    // A name of nothing writes nothing, opens nothing and says so.
    openedFiles().clear();
    for (const char* name : {".", "..", ""}) {
        download(name);
        EXPECT_EQ(currentToast(), "算法文件名无效,未保存.") << name;
    }
    EXPECT_TRUE(openedFiles().empty());
    EXPECT_EQ(files().size(), 5u);
}

// The service's "msg" says the code was downloaded; a file that could not be written is told
// instead, and nothing is opened.
TEST_F(AlgorithmBindingTest, AFileThatCannotBeWrittenIsToldAndNotOpened) {
    fs::create_directories(m_folder);
    std::ofstream(m_folder / "program") << "a file where the program's folder should be";
    bindings.show("system/inlet/algoApi");
    download("AES-C++");
    EXPECT_EQ(currentToast(), "算法文件保存失败.");
    EXPECT_TRUE(openedFiles().empty());

    // The user's data folder takes the file when the program's folder cannot.
    const fs::path own = m_folder / "data" / "algorithm";
    setAlgorithmFolders({(m_folder / "program" / "algorithm").string(), own.string()});
    download("AES-C++");
    EXPECT_EQ(openedFiles(), std::vector<std::string>{(own / "AES-C++.txt").string()});
    EXPECT_EQ(currentToast(), "算法已下载");
}

// A row without an id asks for nothing; one whose id has more after its number ("12abc",
// 1e308, 1.5) would download and delete another binding (12, 1) and is refused as unreadable.
TEST_F(AlgorithmBindingTest, ARowWithoutAReadableIdAsksForNothing) {
    struct Case {
        json id;
        std::string_view toast;
    };
    const Case cases[] = {{json(""), "请求算法不存在."},
                          {json("12abc"), kUnreadableRowText},
                          {json(1e308), kUnreadableRowText},
                          {json(1.5), kUnreadableRowText},
                          {json("1.5"), kUnreadableRowText}};
    for (const Case& c : cases) {
        json rows = fixture("getAppAlgoList");
        rows["data"][0]["id"] = c.id;
        service().reply("getAppAlgoList", jsonReply(rows));
        bindings.show("system/inlet/algoApi");
        expectNothingSent("getAppAlgoCode", [&] { bindings.clickRow(0, "下载算法"); });
        EXPECT_EQ(currentToast(), c.toast) << c.id;
        dismissToast();
        if (c.toast == kUnreadableRowText) {
            expectNothingSent("delAppAlgoList", [&] { bindings.clickRow(0, "删除"); });
            EXPECT_EQ(currentToast(), kUnreadableRowText) << c.id;
            dismissToast();
        }
    }
}

class ApiDocPageTest : public ProjectPagesTest {
protected:
    // Shows the page; its list and the document of interface 1 are in.
    void showPage() {
        const ojson first =
            nextRequest("getAppInletInfo", [] { navigateTo("back", "system/inlet/api", true); });
        EXPECT_EQ(first, ojson::parse(R"({"user":"demo","token":"tok-1","inletid":1})"));
        ASSERT_TRUE(waitIdle());
    }
    // The interface buttons of the left column, in order.
    static std::vector<kit::Handle> inletButtons() {
        std::vector<kit::Handle> buttons;
        const kit::Handle list = el("@apiSlist:list");
        for (int i = 0; i < kit::childCount(list); ++i) {
            buttons.push_back(kit::childAt(kit::childAt(list, i), 0));
        }
        return buttons;
    }
    static kit::Handle cellOf(const char* table, int row, int id) {
        return kit::listTemplateObject(el(std::string("@apiSlist:") + table), row, id);
    }
};

TEST_F(ApiDocPageTest, OpensOnInterfaceOneAndShowsItsSectionsAndTables) {
    json list = fixture("getAppInletList");
    std::swap(list["data"][0], list["data"][2]);  // id 3 listed first
    service().reply("getAppInletList", jsonReply(list));
    showPage();
    const std::vector<kit::Handle> buttons = inletButtons();
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(kit::text(buttons[0]), "卡密充值");
    EXPECT_TRUE(kit::isChecked(buttons[2]));  // "用户登录", id 1
    EXPECT_TRUE(kit::isShown(el("@apiSlist:info")));
    EXPECT_EQ(getEditText(el("@apiSlist:name")), "用户登录");
    EXPECT_EQ(textOf("@apiSlist:path"), "/api/user/login");
    EXPECT_EQ(kit::listRowCount(el("@apiSlist:comRequestList")), 3);
    EXPECT_EQ(kit::rect(el("@apiSlist:comRequestList")).height(), 3 * kDocRowHeight);
    EXPECT_EQ(kit::listCell(el("@apiSlist:comRequestList"), 2, 0), "2");   // the row's index
    EXPECT_EQ(kit::listCell(el("@apiSlist:comRequestList"), 2, 4), "32");  // a number as text

    // Another interface: an empty answer array hides its section and leaves its table alone.
    json doc = fixture("getAppInletInfo");
    doc["data"]["name"] = "心跳验证";
    doc["data"]["answer"] = json::array();
    doc["data"]["request"].erase(1);
    service().reply("getAppInletInfo", jsonReply(doc));
    EXPECT_EQ(nextRequest("getAppInletInfo", [&] { kit::click(buttons[3]); })["inletid"], 4);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(getEditText(el("@apiSlist:name")), "心跳验证");
    EXPECT_TRUE(kit::isChecked(buttons[3]));
    EXPECT_FALSE(kit::isChecked(buttons[2]));
    EXPECT_FALSE(kit::isShown(el("@apiSlist:answer")));
    EXPECT_TRUE(kit::isShown(el("@apiSlist:request")));
    EXPECT_EQ(kit::listRowCount(el("@apiSlist:requestList")), 2);
    EXPECT_EQ(kit::rect(el("@apiSlist:requestList")).height(), 2 * kDocRowHeight);
    EXPECT_EQ(kit::listRowCount(el("@apiSlist:answerList")), 2);

    // A refused document keeps the one shown.
    service().reply("getAppInletInfo", jsonReply({{"status", 500}, {"msg", "接口不存在"}}));
    sentBy("getAppInletInfo", [&] { kit::click(buttons[1]); });
    EXPECT_EQ(currentToast(), "接口不存在");
    EXPECT_EQ(getEditText(el("@apiSlist:name")), "心跳验证");
}

TEST_F(ApiDocPageTest, CellsAndThePathCopyByTheGesture) {
    showPage();
    struct Case {
        kit::Handle cell;
        const char* text;
    };
    const Case cases[] = {{el("@apiSlist:path"), "/api/user/login"},
                          {cellOf("requestList", 1, 2), "pwd"},
                          {cellOf("answerList", 0, 6), "登录令牌"}};
    for (const Case& c : cases) {
        platform::setClipboardText("before");
        kit::sendInput(c.cell, kit::Event::KeyDown, 'C', 1);  // unmarked: nothing
        EXPECT_EQ(platform::clipboardText(), "before");

        kit::sendInput(c.cell, kit::Event::LeftDoubleClick);
        kit::sendInput(c.cell, kit::Event::RightButtonUp);
        EXPECT_EQ(platform::clipboardText(), c.text);
        EXPECT_TRUE(kit::isChecked(c.cell));
        EXPECT_EQ(currentToast(), "已复制到剪辑版");

        platform::setClipboardText("before");
        kit::sendInput(c.cell, kit::Event::KeyDown, 'C', 1);
        EXPECT_EQ(platform::clipboardText(), c.text);
        EXPECT_FALSE(kit::isChecked(c.cell));
    }
}

// Leaving while the document is on its way: the late reply changes nothing and shows nothing.
TEST_F(ApiDocPageTest, ALateDocumentAfterLeavingShowsNothing) {
    hold("getAppInletInfo");
    navigateTo("back", "system/inlet/api", true);
    ASSERT_TRUE(waitHeld("getAppInletInfo"));
    navigateTo("back", "soft/Message", true);
    release("getAppInletInfo");
    ASSERT_TRUE(waitIdle());
    settle(std::chrono::milliseconds(50));
    EXPECT_FALSE(apiDocPage().view().isLive());
    EXPECT_EQ(currentToast(), "");
}

}  // namespace
}  // namespace kd::testing
