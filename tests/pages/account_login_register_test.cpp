// The registration and retrieval pages against the stand-in service: the SMS-code requests, the
// countdown on the send button and how leaving the page ends it, and the two submits.
#include <string>
#include <vector>

#include "pages/account/register_page.h"
#include "pages/account/retrieve_page.h"
#include "platform/clipboard.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "tests/pages/console_fixture.h"
#include "ui/link_hand_over.h"
#include "ui/toasts.h"

namespace kd::testing {
namespace {

using nlohmann::ordered_json;

// A function-local static, so the list outlives each test; any test that reads it must clear it
// first, as the terms-link test does before it installs the hook.
std::vector<std::string>& openedTargets() {
    static std::vector<std::string> targets;
    return targets;
}

// Stands in for the shell's open call. It records the target and reports success without opening
// anything.
bool recordOpen(const std::string& target) {
    openedTargets().push_back(target);
    return true;
}

class AccountLoginRegisterTest : public BeforeLoginTest {
protected:
    // Clears the confirm hook and the shortened countdown step so they cannot leak into later
    // tests. The step goes back to 1000 ms only after the console fixture has torn down.
    void TearDown() override {
        setConfirmWaitHook(nullptr);
        ConsoleTest::TearDown();
        setSmsCountdownStep(std::chrono::milliseconds(1000));
    }

    // Shows the page and waits for its first captcha picture.
    void showPage(const char* route, SmsCodePage& page) {
        // The count is taken before navigating. A page that showed a picture in an earlier visit
        // therefore still has to show a new one for the wait to end.
        const int before = page.captcha().shownCount();
        ASSERT_TRUE(navigateTo("main", route, true));
        ASSERT_TRUE(kit::isLive(page.root()));
        ASSERT_TRUE(waitFor([&] { return page.captcha().shownCount() > before; }));
    }

    // Only the registration page has a qq edit, so withQq is true only there. The values typed
    // here are the ones the tests below expect in each request's JSON body.
    void fill(const std::string& page, bool withQq) {
        type("@" + page + ":user", "kestrel");
        type("@" + page + ":pwd", "s3cret-1");
        if (withQq) {
            type("@" + page + ":qq", "12345678");
        }
        type("@" + page + ":phone", "13812345678");
        type("@" + page + ":code", "ab12");
        type("@" + page + ":mgeCode", "654321");
    }
};

TEST_F(AccountLoginRegisterTest, TheSmsCodeRequestStartsACountdownThatLeavingEnds) {
    // A one-second step keeps the countdown running through every check before the page is left.
    setSmsCountdownStep(std::chrono::milliseconds(1000));
    showPage("register", registerPage());
    EXPECT_TRUE(kit::isPassword(el("@register:pwd")));
    fill("register", true);

    // The agreement box comes first.
    click("@register:mge");
    // Clicking send before the agreement box is ticked gives this toast.
    EXPECT_EQ(shownToast().text, "请阅读认真《服务条款》和《隐私政策》.");
    EXPECT_TRUE(shownToast().withIcon);
    click("@register:agree");
    EXPECT_TRUE(kit::isChecked(el("@register:agree")));

    click("@register:mge");
    const standin::RecordedRequest sms = waitForRecord("getRegMsg");
    // The SMS request carries the captcha text as code and never mgeCode, the SMS code the user
    // has not received yet.
    EXPECT_EQ(sms.data, ordered_json({{"user", "kestrel"},
                                      {"pwd", "s3cret-1"},
                                      {"qq", "12345678"},
                                      {"phone", "13812345678"},
                                      {"code", "ab12"}}));
    // The request must carry the cookie the service set with the captcha picture. Without it the
    // service cannot match the typed code to a picture.
    EXPECT_NE(sms.header("Cookie").find(service().captchaCookie()), std::string::npos);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "短信验证码已发送,请注意查收.");
    EXPECT_TRUE(shownToast().withIcon);
    // The first caption is (59), shown with the reply (not a step later).
    EXPECT_EQ(textOf("@register:mge"), "(59)秒后可重发");
    EXPECT_TRUE(registerPage().countdownRunning());

    // While it counts, the button sends nothing.
    click("@register:mge");
    settle();
    // A second click during the countdown adds no request, so the count stays at one.
    EXPECT_EQ(requestsOf("getRegMsg").size(), 1u);

    // Leaving ends the countdown thread before the leave routine returns.
    ASSERT_TRUE(navigateTo("main", "login", true));
    EXPECT_FALSE(registerPage().countdownRunning());
    showPage("register", registerPage());
    EXPECT_EQ(textOf("@register:mge"), "发送短信验证码");
    // 1200 ms is longer than one 1000 ms step. A countdown thread still running from the first
    // visit would have changed the caption by now.
    settle(std::chrono::milliseconds(1200));
    EXPECT_EQ(textOf("@register:mge"), "发送短信验证码");
}

TEST_F(AccountLoginRegisterTest, TheCountdownGivesTheButtonBackAfterItsRun) {
    // With a 5 ms step the full run from (59) down takes roughly 300 ms, so the test can wait for
    // the button to come back.
    setSmsCountdownStep(std::chrono::milliseconds(5));
    showPage("retrieve", retrievePage());
    fill("retrieve", false);
    click("@retrieve:mge");
    const standin::RecordedRequest sms = waitForRecord("getRetMsg");
    EXPECT_EQ(sms.data, ordered_json({{"user", "kestrel"},
                                      {"pwd", "s3cret-1"},
                                      {"phone", "13812345678"},
                                      {"code", "ab12"}}));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return !retrievePage().countdownRunning(); }));
    EXPECT_EQ(textOf("@retrieve:mge"), "发送短信验证码");
    click("@retrieve:mge");
    // Waits until the second getRetMsg request is recorded, which proves the button sends again
    // once the countdown ends.
    waitForRecord("getRetMsg", 2);
    EXPECT_EQ(requestsOf("getRetMsg").size(), 2u);
}

TEST_F(AccountLoginRegisterTest, ARefusedSmsCodeRequestRenewsTheCaptcha) {
    // A negative status makes the service refuse the request. The page shows its msg text without
    // an icon and fetches a new captcha.
    service().reply("getRetMsg", jsonReply({{"status", -1}, {"msg", "图形验证码错误"}}));
    showPage("retrieve", retrievePage());
    const int shown = retrievePage().captcha().shownCount();
    fill("retrieve", false);
    click("@retrieve:mge");
    waitForRecord("getRetMsg");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "图形验证码错误");
    EXPECT_FALSE(shownToast().withIcon);
    ASSERT_TRUE(waitFor([shown] { return retrievePage().captcha().shownCount() > shown; }));
    // The refused captcha code is emptied so the user has to type the code of the new picture.
    EXPECT_EQ(textOf("@retrieve:code"), "");
    EXPECT_FALSE(retrievePage().countdownRunning());
    EXPECT_EQ(textOf("@retrieve:mge"), "发送短信验证码");
}

TEST_F(AccountLoginRegisterTest, ASuccessfulRegistrationIsConfirmedAndThePageStays) {
    showPage("register", registerPage());
    fill("register", true);
    click("@register:agree");
    std::string shownMessage;
    // Starts true so the check below fails if the hook never ran while the dialog was up.
    bool cancelShown = true;
    // Runs while the page waits on the confirm dialog, so the dialog's text and its cancel button
    // can be read before the prepared answer closes it.
    setConfirmWaitHook([&] {
        shownMessage = textOf("@layerSure:msg");
        cancelShown = kit::isShown(el("@layerSure:cancel"));
    });
    setNextConfirmAnswers({notice("注册成功,请前往登录.")});
    // The captcha fetches are counted before submitting. A successful registration must not fetch
    // a new picture.
    const std::size_t pictures = requestsOf("code").size();

    click("@register:reg");
    const standin::RecordedRequest reg = waitForRecord("userReg");
    // The submit sends mgeCode in place of the captcha code, and the body is otherwise the same as
    // the SMS request.
    EXPECT_EQ(reg.data, ordered_json({{"user", "kestrel"},
                                      {"pwd", "s3cret-1"},
                                      {"qq", "12345678"},
                                      {"phone", "13812345678"},
                                      {"mgeCode", "654321"}}));
    ASSERT_TRUE(waitFor([&] { return !shownMessage.empty(); }));
    EXPECT_EQ(shownMessage, "注册成功,请前往登录.");
    EXPECT_FALSE(cancelShown);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(kit::isLive(registerPage().root()));
    EXPECT_EQ(textOf("@register:user"), "kestrel");
    settle();
    // After settling, the count of picture requests is unchanged, so no captcha was fetched once
    // the page stayed.
    EXPECT_EQ(requestsOf("code").size(), pictures);
}

TEST_F(AccountLoginRegisterTest, ARefusedRetrievalShowsTheMessageOnly) {
    // A refused retrieval only shows the message. Unlike a refused SMS request, it does not renew
    // the captcha, as the picture count checked at the end shows.
    service().reply("userRet", jsonReply({{"status", -2}, {"msg", "短信验证码错误"}}));
    showPage("retrieve", retrievePage());
    fill("retrieve", false);
    type("@retrieve:code", "");  // the submit neither checks nor sends the captcha code
    const std::size_t pictures = requestsOf("code").size();
    click("@retrieve:ret");
    const standin::RecordedRequest ret = waitForRecord("userRet");
    EXPECT_EQ(ret.data, ordered_json({{"user", "kestrel"},
                                      {"pwd", "s3cret-1"},
                                      {"phone", "13812345678"},
                                      {"mgeCode", "654321"}}));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "短信验证码错误");
    settle();
    EXPECT_EQ(requestsOf("code").size(), pictures);
}

TEST_F(AccountLoginRegisterTest, FieldChecksAndFaultsKeepThePageUsable) {
    showPage("retrieve", retrievePage());
    fill("retrieve", false);
    // This number fails the page's own phone check, so the toast appears at once.
    type("@retrieve:phone", "14412345678");
    click("@retrieve:ret");
    EXPECT_EQ(shownToast().text, "请输入正确的手机号.");
    EXPECT_TRUE(shownToast().withIcon);

    type("@retrieve:phone", "13812345678");
    // A body that is not JSON is treated as a network fault. The page shows the generic toast and
    // stays open.
    standin::Reply notJson;
    notJson.body = "oops";
    service().reply("userRet", notJson);
    click("@retrieve:ret");
    waitForRecord("userRet");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "当前网络异常,请稍后再试.");
    EXPECT_TRUE(kit::isLive(retrievePage().root()));
}

TEST_F(AccountLoginRegisterTest, TheWayBackToTheLoginPage) {
    showPage("register", registerPage());
    click("@register:login");
    // The register page's login link replaces the page rather than stacking on it, and the login
    // page's retrieve link does the same.
    ASSERT_TRUE(waitFor([] { return kit::isLive(loginPageRoot()); }));
    EXPECT_FALSE(kit::isLive(registerPage().root()));
    click("@login:ret");
    ASSERT_TRUE(waitFor([] { return kit::isLive(retrievePage().root()); }));
    EXPECT_FALSE(kit::isLive(loginPageRoot()));
}

TEST_F(AccountLoginRegisterTest, TheEditsOfEachAccountPageShareOneHeightAndTheirEdges) {
    struct Case {
        const char* route;
        std::vector<std::string> edits;  // the first is as wide as the card's column
    };
    // Each account page is checked the same way, using its own route and edit names.
    for (const Case& c : {
             Case{"login", {"user", "pwd", "code"}},
             Case{"register", {"user", "pwd", "qq", "phone", "code", "mgeCode"}},
             Case{"retrieve", {"user", "pwd", "phone", "code", "mgeCode"}},
         }) {
        ASSERT_TRUE(navigateTo("main", c.route, true));
        settle();
        const kit::Rect first = kit::windowClientRect(el("@" + std::string(c.route) + ":user"));
        // Every edit is measured against the user edit, whose height must be 38.
        EXPECT_EQ(first.height(), 38) << c.route;
        for (const std::string& name : c.edits) {
            const kit::Rect r = kit::windowClientRect(el("@" + std::string(c.route) + ":" + name));
            EXPECT_EQ(r.height(), first.height()) << c.route << " " << name;
            EXPECT_EQ(r.left, first.left) << c.route << " " << name;
            // An edit may end before the user edit's right edge, but it never goes past it, and
            // all edits share its left edge.
            EXPECT_LE(r.right, first.right) << c.route << " " << name;
        }
    }
}

TEST_F(AccountLoginRegisterTest, TheTermsLinkOpensOnlyAWebAddress) {
    // The record list is static, so it is emptied before counting opens.
    openedTargets().clear();
    platform::setShellOpenHook(recordOpen);
    showPage("register", registerPage());

    appSettings().serviceAgreementUrl = "https://kestreldeck.example/agreement";
    click("@register:serve");
    EXPECT_EQ(shownToast().text,
              "已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
    EXPECT_TRUE(shownToast().withIcon);
    EXPECT_EQ(platform::clipboardText(), "https://kestreldeck.example/agreement");
    EXPECT_EQ(openedTargets(), std::vector<std::string>{"https://kestreldeck.example/agreement"});

    // Anything else in the setting is neither opened nor offered.
    showTips("");
    // A file URL is refused: it is neither opened nor copied, so the list still holds the single
    // web address.
    appSettings().serviceAgreementUrl = "file:///etc/passwd";
    click("@register:serve");
    EXPECT_EQ(openedTargets().size(), 1u);
    EXPECT_EQ(shownToast().text, "");

    // Unset: the user is told the installation has none.
    appSettings().serviceAgreementUrl.clear();
    click("@register:serve");
    EXPECT_EQ(shownToast().text, kNoSuchAddressText);
    EXPECT_EQ(openedTargets().size(), 1u);
    // Removes the hook and the setting again so the next test sees the default shell and no
    // agreement address.
    platform::setShellOpenHook(nullptr);
    appSettings().serviceAgreementUrl.clear();
}

}  // namespace
}  // namespace kd::testing
