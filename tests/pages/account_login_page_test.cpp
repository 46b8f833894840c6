// The login page against the stand-in service: the road to the back office, the field checks,
// refused and failed replies, the remember box and the captcha picture.
#include <string>

#include "app/main_menu.h"
#include "app/session_end.h"
#include "pages/account/captcha.h"
#include "pages/account/login_page.h"
#include "pages/account/remembered_login.h"
#include "pages/family/view_slot.h"
#include "service/http_request.h"
#include "service/reference_cache.h"
#include "tests/pages/console_fixture.h"
#include "ui/toasts.h"

namespace kd::testing {
namespace {

using nlohmann::ordered_json;

// Adds three steps the tests repeat: showing the page and waiting for its captcha, filling the
// three edits, and a full login that ends in the back office.
class AccountLoginPageTest : public BeforeLoginTest {
protected:
    // Shows the login page and waits for its first captcha picture.
    void showLogin() {
        // The count is read before navigating, so only a picture shown by this visit satisfies the
        // wait.
        const int before = loginCaptchaShownCount();
        ASSERT_TRUE(navigateTo("main", "login", true));
        ASSERT_TRUE(kit::isLive(loginPageRoot()));
        ASSERT_TRUE(waitFor([before] { return loginCaptchaShownCount() > before; }));
    }

    void fillLogin(const std::string& user, const std::string& pwd, const std::string& code) {
        type("@login:user", user);
        type("@login:pwd", pwd);
        type("@login:code", code);
    }

    // Logs in as "kestrel" and waits for the back office.
    void logIn() {
        // The reply is set before the page is shown, so it is ready for the first login request.
        service().reply("login", jsonReply({{"status", 200},
                                            {"msg", "登录成功"},
                                            {"data", {{"user", "kestrel"}, {"token", "tok-9"}}}}));
        showLogin();
        fillLogin("kestrel", "s3cret-1", "ab12");
        click("@login:login");
        ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
        ASSERT_TRUE(waitIdle());
    }

    // The login page takes the next attempt (the nth login request) and shows its answer.
    void expectTheNextLoginAnswered(std::size_t nth) {
        // A refusal with its own message: seeing that message as the toast proves the page really
        // sent the attempt and showed the answer.
        service().reply("login", jsonReply({{"status", -1}, {"msg", "密码错误"}}));
        fillLogin("kestrel", "s3cret-1", "ab12");
        click("@login:login");
        // nth counts every login request made in the test, including the one logIn sent.
        waitForRecord("login", nth);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(shownToast().text, "密码错误");
    }
};

TEST_F(AccountLoginPageTest, TheRoadFromTheLoginPageToTheBackOffice) {
    service().reply("login", jsonReply({{"status", 200},
                                        {"msg", "登录成功"},
                                        {"data", {{"user", "KestrelDev"}, {"token", "tok-9"}}}}));
    service().reply("getClientInfo",
                    jsonReply({{"status", 200}, {"data", {{"ver", "2022.9.20"}, {"data", ""}}}}));
    // An app group list cached before login; a successful login must leave this entry empty, as
    // checked after the click.
    cachePut(kAppGroupKey, R"({"status":200,"data":[{"id":1,"name":"earlier"}]})", 3600);

    showLogin();
    EXPECT_TRUE(kit::isPassword(el("@login:pwd")));
    EXPECT_EQ(waitForRecord("getClientInfo").data, ordered_json({{"ver", "2022.9.20"}}));
    // The cookie set by the captcha fetch must come back on the login request, as checked after
    // the click.
    const std::string cookie = service().captchaCookie();
    ASSERT_FALSE(cookie.empty());

    // Sent exactly as typed, leading space included.
    fillLogin(" kestrel", "s3cret-1", "ab12");
    click("@login:login");
    const standin::RecordedRequest login = waitForRecord("login");
    // signValid: the service found the signature, made with the shared secret, to be correct.
    EXPECT_TRUE(login.signValid);
    EXPECT_EQ(login.data,
              ordered_json({{"user", " kestrel"}, {"pwd", "s3cret-1"}, {"code", "ab12"}}));
    EXPECT_NE(login.header("Cookie").find(cookie), std::string::npos) << login.header("Cookie");

    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
    EXPECT_FALSE(kit::isLive(loginPageRoot()));
    EXPECT_EQ(m_homeShown, 1);
    EXPECT_EQ(session().userName, "KestrelDev");  // the service's spelling, not the typed one
    EXPECT_EQ(session().token, "tok-9");
    // The app group entry cached before login has been dropped by the login.
    EXPECT_EQ(cacheGet(kAppGroupKey), "");
    EXPECT_FALSE(isLoading());
    const Toast toast = shownToast();
    EXPECT_EQ(toast.text, "登录成功");
    // The success toast carries the icon; the refused and network-failure toasts below do not.
    EXPECT_TRUE(toast.withIcon);
}

TEST_F(AccountLoginPageTest, EnterInAnyFieldLogsInAsTheButtonDoes) {
    service().reply("login", jsonReply({{"status", 200},
                                        {"msg", "登录成功"},
                                        {"data", {{"user", "kestrel"}, {"token", "tok-9"}}}}));
    showLogin();
    fillLogin("kestrel", "s3cret-1", "ab12");
    // Key code 13 is Enter, sent to the code edit as a key-down event.
    kit::sendInput(el("@login:code"), kit::Event::KeyDown, 13);
    EXPECT_EQ(waitForRequest("login"),
              ordered_json({{"user", "kestrel"}, {"pwd", "s3cret-1"}, {"code", "ab12"}}));
    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
}

TEST_F(AccountLoginPageTest, EachCheckStopsTheAttemptWithItsWarning) {
    showLogin();
    const struct {
        const char* user;
        const char* pwd;
        const char* code;
        const char* message;
    } cases[] = {
        {"   ", "s3cret-1", "ab12", "用户名不能为空."},
        {"abcd", "s3cret-1", "ab12", "请输入5-16位字符的用户名."},
        {"kestrel", "", "ab12", "密码不能为空."},
        {"kestrel", "1234", "ab12", "请输入5-16位字符的密码."},
        {"kestrel", "s3cret-1", "abc", "请输入正确的验证码."},
    };
    // All cases run on the one page without reloading it; each check fails before any request is
    // sent, so the loading layer never shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fillLogin(c.user, c.pwd, c.code);
        click("@login:login");
        const Toast toast = shownToast();
        EXPECT_EQ(toast.text, c.message);
        EXPECT_TRUE(toast.withIcon);
        EXPECT_FALSE(isLoading());
    }
    settle();
    // settle lets any request that might still be on its way arrive before counting; a failed
    // check sends none and stores no user name.
    EXPECT_TRUE(requestsOf("login").empty());
    EXPECT_EQ(rootValue("devUser"), "<missing>");
}

TEST_F(AccountLoginPageTest, ARefusedLoginBringsANewCaptchaAndKeepsTheFields) {
    service().reply("login", jsonReply({{"status", -1}, {"msg", "验证码错误"}}));
    showLogin();
    // The shown count after the first picture; the refusal must bring one more.
    const int shown = loginCaptchaShownCount();
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    waitForRecord("login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "验证码错误");
    EXPECT_FALSE(shownToast().withIcon);

    ASSERT_TRUE(waitFor([shown] { return loginCaptchaShownCount() > shown; }));
    // Two picture requests: the one that came with the page and the one after the refusal.
    EXPECT_EQ(requestsOf("code").size(), 2u);
    EXPECT_EQ(textOf("@login:code"), "");
    EXPECT_EQ(textOf("@login:user"), "kestrel");
    EXPECT_EQ(textOf("@login:pwd"), "s3cret-1");
    // The user name is stored once the attempt is sent, even though the service refused it.
    EXPECT_EQ(rootValue("devUser"), "kestrel");
    EXPECT_EQ(session().token, "");
    EXPECT_TRUE(kit::isLive(loginPageRoot()));
}

// With the box ticked, a refused password is never remembered; the one the service last took
// stays.
TEST_F(AccountLoginPageTest, ARefusedPasswordIsNeverRemembered) {
    // Three attempts are made: refused, accepted, then refused again on the page shown anew; only
    // the accepted password ever lands in the remembered login.
    service().reply("login", jsonReply({{"status", -1}, {"msg", "密码错误"}}));
    showLogin();
    click("@login:check");
    fillLogin("kestrel", "wrong-pw1", "ab12");
    click("@login:login");
    waitForRecord("login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(rootValue("devPwd"), "<missing>");
    EXPECT_EQ(loadRememberedLogin().password, "");

    service().reply("login", jsonReply({{"status", 200},
                                        {"msg", "登录成功"},
                                        {"data", {{"user", "kestrel"}, {"token", "tok-9"}}}}));
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
    EXPECT_EQ(loadRememberedLogin().password, "s3cret-1");

    service().reply("login", jsonReply({{"status", -1}, {"msg", "密码错误"}}));
    showLogin();
    fillLogin("kestrel", "wrong-pw2", "ab12");
    click("@login:login");
    waitForRecord("login", 3);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(loadRememberedLogin().password, "s3cret-1");
}

// Three replies the page cannot read (HTML, a dropped connection, an empty body) each end in the
// network toast; unlike a refusal, they fetch no new picture and keep the typed code.
TEST_F(AccountLoginPageTest, FailedRepliesEndInTheNetworkToastWithThePageUsable) {
    standin::Reply notJson;
    notJson.body = "<html>bad gateway</html>";
    notJson.contentType = "text/html";
    standin::Reply dropped;
    dropped.closeWithoutReply = true;
    standin::Reply empty;
    empty.body = "";
    const struct {
        const char* what;
        standin::Reply reply;
    } cases[] = {{"not JSON", notJson}, {"no reply", dropped}, {"empty body", empty}};

    showLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service().reply("login", c.reply);
        // Counts are taken before the click, so each case waits for its own request and compares
        // the picture count against its own start.
        const std::size_t sent = requestsOf("login").size();
        const std::size_t pictures = requestsOf("code").size();
        fillLogin("kestrel", "s3cret-1", "ab12");
        click("@login:login");
        waitForRecord("login", sent + 1);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(shownToast().text, "当前网络异常,请稍后再试.");
        EXPECT_FALSE(shownToast().withIcon);
        settle();
        EXPECT_EQ(requestsOf("code").size(), pictures);  // the picture stays
        EXPECT_EQ(textOf("@login:code"), "ab12");
        EXPECT_TRUE(kit::isLive(loginPageRoot()));
    }

    // An unreachable service: the same toast, and the page still takes the next attempt.
    const std::string reachable = appSettings().apiBaseUrl;
    // Port 1 on the loopback address takes no connection; the fields still hold the last case's
    // input, so the click goes straight to sending.
    appSettings().apiBaseUrl = "http://127.0.0.1:1/";
    click("@login:login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "当前网络异常,请稍后再试.");
    appSettings().apiBaseUrl = reachable;
    service().reply("login", jsonReply({{"status", -1}, {"msg", "密码错误"}}));
    click("@login:login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "密码错误");
}

TEST_F(AccountLoginPageTest, AnEndedSessionReplyShowsTheLoginPageAgain) {
    // For status 1001 the page is built anew, with a different root handle, rather than the back
    // office being shown.
    service().reply("login", jsonReply({{"status", 1001}, {"msg", "登录状态已失效"}}));
    showLogin();
    const kit::Handle firstRoot = loginPageRoot();
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    waitForRecord("login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "登录状态已失效");
    EXPECT_TRUE(kit::isLive(loginPageRoot()));
    EXPECT_NE(loginPageRoot(), firstRoot);
    EXPECT_FALSE(kit::isLive(backFrameRoot()));
}

// A reply that trickles a byte at a time never stalls long enough for the transport to give up:
// the deadline ends it as a failed request, and the page takes the next attempt.
TEST_F(AccountLoginPageTest, AReplyStillTricklingAtTheDeadlineIsAFailedRequest) {
    // A 100000-character body sent a byte at a time against a 300 ms deadline: the deadline is
    // reached while bytes are still coming.
    appSettings().replyDeadline = std::chrono::milliseconds(300);
    service().reply("login",
                    jsonReply({{"status", -1}, {"msg", std::string(100000, 'x')}}).trickling());
    showLogin();
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    waitForRecord("login");
    // The next attempt's answer must not depend on how fast a busy machine gives it.
    appSettings().replyDeadline = kDefaultReplyDeadline;
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "当前网络异常,请稍后再试.");
    EXPECT_TRUE(kit::isLive(loginPageRoot()));

    service().reply("login", jsonReply({{"status", -1}, {"msg", "密码错误"}}));
    click("@login:login");
    waitForRecord("login", 2);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "密码错误");
}

// Logging out while a page's request is on its way leaves a login page that sends; the late
// reply is dropped and leaves the login's own loading layer alone.
TEST_F(AccountLoginPageTest, LoggingOutWhileARequestRunsLeavesAUsableLoginPage) {
    logIn();

    ViewSlot page("softAppSlist");
    ASSERT_TRUE(page.open("@back:body"));
    // hold stalls the service on getAppList; waitHeld below makes sure the request has arrived
    // before the session ends.
    hold("getAppList");
    // A 500 status whose message must never show, because the reply belongs to the ended session.
    service().reply("getAppList", jsonReply({{"status", 500}, {"msg", "来自上一个会话"}}));
    ASSERT_TRUE(page.send("getAppList", sessionRequest(), [](ViewReply&) {}));
    ASSERT_TRUE(waitHeld("getAppList"));

    endSession();
    ASSERT_TRUE(kit::isLive(loginPageRoot()));
    EXPECT_FALSE(isLoading());
    release("getAppList");
    // Once released, the stale reply is delivered and the workers drain; processEvents then runs
    // whatever was handed back to the UI thread.
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    kit::processEvents();
    EXPECT_NE(shownToast().text, "来自上一个会话");
    EXPECT_TRUE(kit::isLive(loginPageRoot()));
    // 2, because logIn sent the first login request.
    expectTheNextLoginAnswered(2);
}

// A page's reply that trickles past the reply deadline ends as a failed request, and the
// console stays usable: the main menu logs out, and the login page takes the next login.
TEST_F(AccountLoginPageTest, ATricklingPageReplyEndsAndTheMainMenuLogsOut) {
    logIn();

    appSettings().replyDeadline = std::chrono::milliseconds(300);
    service().reply("getAppList",
                    jsonReply({{"status", 200}, {"msg", std::string(100000, 'x')}}).trickling());
    ViewSlot page("softAppSlist");
    ASSERT_TRUE(page.open("@back:body"));
    bool answered = false;
    ASSERT_TRUE(
        page.send("getAppList", sessionRequest(), [&answered](ViewReply&) { answered = true; }));
    waitForRecord("getAppList");
    appSettings().replyDeadline = kDefaultReplyDeadline;  // for the logout and the next login
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownToast().text, "当前网络异常,请稍后再试.");
    // A failed request never reaches the page's reply callback.
    EXPECT_FALSE(answered);

    // The menu handler is attached here; the test then finds the logout entry in the opened panel
    // by its text and clicks it.
    kit::onEvent(el("@main:mainSet"), kit::Event::ButtonClick, onMainMenu);
    click("@main:mainSet");
    const kit::Handle panel = kit::byName("@layerMore:div");
    for (int i = 0; i < kit::childCount(panel); ++i) {
        if (kit::text(kit::childAt(panel, i)) == "退出登录") {
            kit::click(kit::childAt(panel, i));
            break;
        }
    }
    ASSERT_TRUE(waitFor([] { return kit::isLive(loginPageRoot()); }));
    EXPECT_EQ(session().token, "");
    EXPECT_FALSE(kit::isLive(backFrameRoot()));
    expectTheNextLoginAnswered(2);
}

TEST_F(AccountLoginPageTest, ASecondClickWhileTheRequestRunsSendsNothing) {
    service().reply("login", jsonReply({{"status", -1}, {"msg", "稍后再试"}}));
    // The login reply is held, so the first request stays open while the second click happens.
    hold("login");
    showLogin();
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    ASSERT_TRUE(waitHeld("login"));
    // The loading layer covers the login page itself.
    EXPECT_NE(kit::findByNameUnder(el("@login:page"), "@layerLoad:main"), 0);
    // A different user is typed while the first request runs; it is not stored, and no second
    // request goes out.
    type("@login:user", "another");
    click("@login:login");
    release("login");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(requestsOf("login").size(), 1u);
    EXPECT_EQ(rootValue("devUser"), "kestrel");
}

TEST_F(AccountLoginPageTest, TheRememberBoxKeepsThePasswordInTheSecretStoreOnly) {
    showLogin();
    EXPECT_FALSE(kit::isChecked(el("@login:check")));
    click("@login:check");
    // Ticking the box writes devCheck at once, before any login.
    EXPECT_EQ(rootValue("devCheck"), "1");

    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
    // devPwd holds a protected value, not the typed password; the next test reads the whole file
    // to be sure.
    EXPECT_TRUE(isProtectedPasswordValue(rootValue("devPwd")));

    // Logging out shows the page again, filled from the remembered login.
    showLogin();
    EXPECT_TRUE(kit::isChecked(el("@login:check")));
    EXPECT_EQ(textOf("@login:user"), "kestrel");
    EXPECT_EQ(textOf("@login:pwd"), "s3cret-1");

    // Unticking forgets the password at once.
    click("@login:check");
    EXPECT_EQ(rootValue("devCheck"), "0");
    EXPECT_EQ(rootValue("devPwd"), "");
    showLogin();
    EXPECT_FALSE(kit::isChecked(el("@login:check")));
    EXPECT_EQ(textOf("@login:user"), "kestrel");
    EXPECT_EQ(textOf("@login:pwd"), "");
}

TEST_F(AccountLoginPageTest, NeitherPasswordNorTokenReachTheConfigFile) {
    showLogin();
    click("@login:check");
    fillLogin("kestrel", "s3cret-1", "ab12");
    click("@login:login");
    ASSERT_TRUE(waitFor([] { return kit::isLive(backFrameRoot()); }));
    // The whole file is read as raw bytes, so a password under any key would be found.
    const std::string text = fileText(appSettings().configPath);
    EXPECT_NE(text.find("devUser=kestrel"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(text.find(session().token), std::string::npos) << text;
}

TEST_F(AccountLoginPageTest, EachCaptchaFetchAsksForNewDigits) {
    showLogin();
    const int shown = loginCaptchaShownCount();
    type("@login:code", "ab12");
    click("@login:change");
    // The code edit is emptied when the new picture arrives, not before.
    EXPECT_EQ(textOf("@login:code"), "ab12");
    ASSERT_TRUE(waitFor([shown] { return loginCaptchaShownCount() > shown; }));
    EXPECT_EQ(textOf("@login:code"), "");

    const auto pictures = requestsOf("code");
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto& picture : pictures) {
        // Each path is "/code/" followed by 16 more characters, and from offset 6, just past
        // "/code/", all of them are digits.
        ASSERT_EQ(picture.path.size(), std::string("/code/").size() + 16) << picture.path;
        EXPECT_EQ(picture.path.find_first_not_of("0123456789", 6), std::string::npos);
    }
    // The two fetches asked for different digits, and captchaUrl builds a new URL on each call.
    EXPECT_NE(pictures[0].path, pictures[1].path);
    EXPECT_NE(captchaUrl("http://h/"), captchaUrl("http://h/"));
}

TEST_F(AccountLoginPageTest, AnUnreachableCaptchaShowsTheErrorAndKeepsTheCode) {
    appSettings().apiBaseUrl = "http://127.0.0.1:1/";
    ASSERT_TRUE(navigateTo("main", "login", true));
    type("@login:code", "ab12");
    // A captcha that cannot be fetched shows the error toast but leaves the typed code alone.
    ASSERT_TRUE(waitFor([] { return shownToast().text == kCaptchaFailedText; }));
    EXPECT_TRUE(shownToast().withIcon);
    EXPECT_EQ(textOf("@login:code"), "ab12");
}

TEST_F(AccountLoginPageTest, OnlyTheNewestPictureIsShown) {
    showLogin();
    const kit::Handle root = loginPageRoot();
    HttpRequestOptions get;
    // One real picture is fetched directly, to feed receive() below by hand.
    get.url = appSettings().apiBaseUrl + "code/1234";
    const std::string png = httpRequest(get).body;
    ASSERT_FALSE(png.empty());

    // Two fetches that cannot reach the service: their (failed) answers come and go first.
    appSettings().apiBaseUrl = "http://127.0.0.1:1/";
    // A picture object of the test's own, bound to the page's image and code edit; each fetch
    // numbers itself (1 and 2 here), and only the picture for the newest number is shown.
    CaptchaPicture picture("@login:img", "@login:code");
    picture.fetch(root);
    picture.fetch(root);
    ASSERT_TRUE(waitFor([] { return !shownToast().text.empty(); }));
    settle();

    type("@login:code", "ab12");
    picture.receive(root, 1, png);  // the older picture, arriving late
    EXPECT_EQ(picture.shownCount(), 0);
    EXPECT_EQ(textOf("@login:code"), "ab12");
    picture.receive(root, 2, png);
    EXPECT_EQ(picture.shownCount(), 1);
    EXPECT_EQ(textOf("@login:code"), "");

    // Bytes that are no picture: the error toast, and the code stays.
    showTips("");
    type("@login:code", "cd34");
    picture.fetch(root);  // number 3
    settle();
    picture.receive(root, 3, "<html>not a picture</html>");
    EXPECT_EQ(shownToast().text, kCaptchaFailedText);
    EXPECT_EQ(picture.shownCount(), 1);
    EXPECT_EQ(textOf("@login:code"), "cd34");

    // A picture for a page that has gone changes nothing.
    loginPage().leave();
    picture.receive(root, 3, png);
    EXPECT_EQ(picture.shownCount(), 1);
}

}  // namespace
}  // namespace kd::testing
