// The main menu, the version check and the reply rule that ends a session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/page_table.h"
#include "app/reply_status.h"
#include "platform/clipboard.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/reference_cache.h"
#include "tests/standin/standin_service.h"
#include "tests/ui/layers/console_fixture.h"
#include "ui/link_hand_over.h"
#include "ui/more_menu.h"
#include "ui/toasts.h"

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::ConsoleFixture;
using testing::toastText;
using testing::waitFor;

// Gives the text of the visible buttons of the more-menu panel, in child order. A hidden log-out
// button is left out, so the list gets shorter.
std::vector<std::string> menuCaptions() {
    std::vector<std::string> captions;
    const kit::Handle panel = kit::byName("@layerMore:div");
    for (int i = 0; i < kit::childCount(panel); ++i) {
        if (kit::isShown(kit::childAt(panel, i))) {
            captions.push_back(kit::text(kit::childAt(panel, i)));
        }
    }
    return captions;
}

// Returns the first panel child with this caption, shown or not, or 0 when no child has it.
kit::Handle menuButton(const std::string& caption) {
    const kit::Handle panel = kit::byName("@layerMore:div");
    for (int i = 0; i < kit::childCount(panel); ++i) {
        if (kit::text(kit::childAt(panel, i)) == caption) {
            return kit::childAt(panel, i);
        }
    }
    return 0;
}

// Connects the settings button to onMainMenu and registers the login and back pages under "main".
// Their show and leave routines write to log, so tests can check which pages were navigated.
class MainMenuTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        kit::onEvent(kit::byName("@main:mainSet"), kit::Event::ButtonClick, onMainMenu);
        clearPageTable();
        addPage(
            "main", "", "login", [this] { log.push_back("show login"); },
            [this] { log.push_back("leave login"); });
        addPage(
            "main", "", "back", [this] { log.push_back("show back"); },
            [this] { log.push_back("leave back"); });
        // The session starts logged in: user "dev" with a token, so log-out is offered unless a
        // test clears the token.
        session() = Session{"dev", "token-1"};
    }
    void TearDown() override {
        // Closes the menu and the update panel so that the next test's body starts without them.
        closeMoreMenu();
        closeUpdatePanel();
        clearPageTable();
        session() = Session{};
        ConsoleFixture::TearDown();
    }

    std::vector<std::string> log;
};

TEST_F(MainMenuTest, LogOutIsOfferedOnlyWithASessionAndReturnsToLoginWithoutARequest) {
    session().token.clear();
    kit::click(kit::byName("@main:mainSet"));
    EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"检测版本", "关于我们"}));

    session().token = "token-1";
    kit::click(kit::byName("@main:mainSet"));
    EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"检测版本", "关于我们", "退出登录"}));

    // A cached list with a one-hour lifetime, to show that logging out empties the cache.
    cachePut("appGroup", "[1]", 3600);
    kit::click(menuButton("退出登录"));
    EXPECT_EQ(moreMenuLayer(), 0) << "the menu closes before acting";
    EXPECT_EQ(session().token, "");
    EXPECT_EQ(cacheGet("appGroup"), "") << "the next developer sees none of these lists";
    EXPECT_EQ(session().userName, "dev");
    // Logging out navigates to login, which leaves its sibling back. No service runs in this test,
    // so no request can be answered.
    EXPECT_EQ(log, (std::vector<std::string>{"show login", "leave back"}));

    kit::click(kit::byName("@main:mainSet"));
    // The menu is built again on each opening. With the token now empty, log-out is gone.
    EXPECT_EQ(menuCaptions().size(), 2u);
}

// The shell hook lambda captures nothing, so it records through this function-local static. Each
// test that uses it clears it first.
std::vector<std::string>& opened() {
    static std::vector<std::string> targets;
    return targets;
}

TEST_F(MainMenuTest, AboutAndDownloadCopyTheirLinkAndOpenIt) {
    const std::string about = "https://maker.test/about/";
    const std::string download = "https://maker.test/download/";
    appSettings().aboutPageUrl = about;
    appSettings().consoleDownloadUrl = download;
    opened().clear();
    platform::setShellOpenHook([](const std::string& target) {
        opened().push_back(target);
        return true;
    });
    kit::click(kit::byName("@main:mainSet"));
    kit::click(menuButton("关于我们"));
    EXPECT_EQ(toastText(), kLinkHandedOverText);
    EXPECT_TRUE(testing::toastHasIcon());
    EXPECT_EQ(platform::clipboardText(), about);

    // Opens the panel directly, with no version check, to reach its download button.
    showUpdatePanel("说明");
    kit::click(kit::byName("@mainUpdate:oper"));
    EXPECT_EQ(platform::clipboardText(), download);
    EXPECT_NE(updatePanelRoot(), 0) << "the panel stays open";
    EXPECT_EQ(opened(), (std::vector<std::string>{about, download}));

    // An installation without the links hands nothing over and says so.
    appSettings().aboutPageUrl.clear();
    appSettings().consoleDownloadUrl.clear();
    // A known clipboard value shows that a missing link leaves the clipboard unchanged.
    platform::setClipboardText("before");
    showTips("");
    kit::click(kit::byName("@main:mainSet"));
    kit::click(menuButton("关于我们"));
    EXPECT_EQ(toastText(), kNoSuchAddressText);
    showTips("");
    kit::click(kit::byName("@mainUpdate:oper"));
    EXPECT_EQ(toastText(), kNoSuchAddressText);
    EXPECT_EQ(platform::clipboardText(), "before");
    EXPECT_EQ(opened().size(), 2u);
    platform::setShellOpenHook(nullptr);
}

TEST_F(MainMenuTest, TheMenuCheckTellsEveryOutcome) {
    struct Case {
        const char* reply;
        const char* toast;
        bool panel;
    };
    // The current version is 2022.9.20. Parts compare as numbers: 2022.09.20 equals it, and
    // 2022.10.1 is newer because 10 > 9, even though the text "10" sorts before "9".
    const Case cases[] = {
        {"请求错误", "当前网络异常,请稍后再试.", false},
        {R"({"status":500,"msg":"服务繁忙"})", "服务繁忙", false},
        {R"({"status":200,"data":{"ver":"","data":"x"}})", "", false},
        {R"({"status":200,"data":{"ver":"2022.9.20","data":"x"}})", "当前为最新版本,无需更新",
         false},
        // Only a newer version is offered: a leading zero is the same one, an older one none.
        {R"({"status":200,"data":{"ver":"2022.09.20","data":"x"}})", "当前为最新版本,无需更新",
         false},
        {R"({"status":200,"data":{"ver":"2021.1.1","data":"旧版"}})", "当前为最新版本,无需更新",
         false},
        {R"({"status":200,"data":{"ver":"2022.10.1","data":"新版"}})", "", true},
    };
    for (const Case& c : cases) {
        closeUpdatePanel();
        // Removes the previous case's toast, so an expected empty toast proves that this reply
        // showed none.
        if (const kit::Handle toast = kit::findByName("@layerTips:main"); toast != 0) {
            kit::destroy(toast);
        }
        onCheckForUpdateReply(parsedReply(c.reply));
        EXPECT_EQ(toastText(), c.toast) << c.reply;
        EXPECT_EQ(updatePanelRoot() != 0, c.panel) << c.reply;
    }
    // Only the last case opens the panel, so the panel holds its text.
    EXPECT_EQ(getEditText(kit::byName("@mainUpdate:data")), "新版");
}

TEST_F(MainMenuTest, TheSilentCheckSpeaksOnlyWithANewVersionWhileTheLoginPageIsShown) {
    kit::Handle loginRoot = 0;
    // The login page's root is given to each reply, so a reply can see whether the page is still
    // live.
    ASSERT_TRUE(loadView(body(), loginRoot, "layerLoad.xml"));
    for (const char* quiet : {"请求错误", R"({"status":500,"msg":"x"})",
                              R"({"status":200,"data":{"ver":"2022.9.20","data":"x"}})",
                              R"({"status":200,"data":{"ver":"2022.09.20","data":"x"}})",
                              R"({"status":200,"data":{"ver":"2021.12.31","data":"x"}})"}) {
        onSilentUpdateReply(loginRoot, parsedReply(quiet));
        EXPECT_EQ(updatePanelRoot(), 0) << quiet;
        EXPECT_EQ(toastText(), "") << quiet;
    }
    // The status is not examined: a version is a version.
    onSilentUpdateReply(loginRoot,
                        parsedReply(R"({"status":0,"data":{"ver":"2023.1.1","data":"新"}})"));
    const kit::Handle first = updatePanelRoot();
    EXPECT_NE(first, 0);
    onSilentUpdateReply(loginRoot, parsedReply(R"({"data":{"ver":"2023.1.1","data":"再次"}})"));
    EXPECT_FALSE(kit::isLive(first)) << "each reply replaces the open panel";
    EXPECT_EQ(getEditText(kit::byName("@mainUpdate:data")), "再次");

    closeUpdatePanel();
    kit::destroy(loginRoot);
    // loginRoot is now a dead handle, so even a newer version opens nothing.
    onSilentUpdateReply(loginRoot, parsedReply(R"({"data":{"ver":"2023.1.1","data":"新"}})"));
    EXPECT_EQ(updatePanelRoot(), 0) << "the login page has gone";
}

TEST_F(MainMenuTest, TheUpdatePanelClosesOnlyByItsCloseButton) {
    showUpdatePanel("说明");
    showUpdatePanel("说明 2");
    // The second opening replaces the first panel, so body keeps a single child.
    EXPECT_EQ(kit::childCount(body()), 1) << "opening the panel twice leaves one";
    EXPECT_TRUE(kit::isReadOnly(kit::byName("@mainUpdate:data")));
    kit::click(kit::byName("@mainUpdate:out"));
    EXPECT_EQ(updatePanelRoot(), 0);
}

TEST_F(MainMenuTest, TheVersionCheckAsksTheServiceWithOnlyTheVersion) {
    standin::StandinService service("test-secret");
    ASSERT_NE(service.start(), 0);
    appSettings().apiBaseUrl = service.baseUrl();
    signingSecret() = "test-secret";
    // Replies are handed back through kit::callOnUiThread. waitFor then polls until the toast
    // appears.
    setUiHandBack(kit::callOnUiThread);
    standin::Reply reply;
    reply.body = R"({"status":200,"msg":"ok","data":{"ver":"2022.9.20","data":""}})";
    service.reply("getClientInfo", reply);

    kit::click(kit::byName("@main:mainSet"));
    kit::click(menuButton("检测版本"));
    ASSERT_TRUE(waitFor([] { return toastText() == "当前为最新版本,无需更新"; }));
    const auto request = service.lastRequest("getClientInfo");
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->signValid);
    // The request's data must hold only the version, and its signature must check against the
    // shared secret.
    EXPECT_EQ(request->data, nlohmann::ordered_json::parse(R"({"ver":"2022.9.20"})"));
    signingSecret().clear();
}

TEST_F(MainMenuTest, StatusRuleEndsTheSessionOnlyOn1001) {
    // Only 200 passes. The other statuses fail but keep the session and navigate nowhere.
    for (const int status : {200, 0, -301, -401, 500}) {
        EXPECT_EQ(checkReplyStatus(status), status == 200) << status;
    }
    EXPECT_EQ(session().token, "token-1");
    EXPECT_TRUE(log.empty());

    cachePut("appGroup", "[1]", 3600);
    // 1001 fails, clears the token and the cache, and navigates to login.
    EXPECT_FALSE(checkReplyStatus(1001));
    EXPECT_EQ(session().token, "");
    EXPECT_EQ(cacheGet("appGroup"), "");
    EXPECT_EQ(log, (std::vector<std::string>{"show login", "leave back"}));
}

TEST_F(MainMenuTest, CheckReplyShowsTheMessageOfEveryFailure) {
    JsonDocument reply;
    // On success the parsed reply is copied into reply, so its data can be read.
    EXPECT_TRUE(checkReply(parsedReply(R"({"status":200,"data":{"a":1}})"), reply));
    EXPECT_EQ(reply.getInt("data.a"), 1);
    EXPECT_FALSE(checkReply(parsedReply(R"({"status":1001,"msg":"登录已失效"})"), reply));
    EXPECT_EQ(toastText(), "登录已失效");
    EXPECT_EQ(log.front(), "show login");
    // An empty reply is reported as a network error.
    EXPECT_FALSE(checkReply(parsedReply(""), reply));
    EXPECT_EQ(toastText(), "当前网络异常,请稍后再试.");
}

}  // namespace
}  // namespace kd
