#include "pages/account/login_page.h"

#include "app/main_menu.h"
#include "app/page_table.h"
#include "app/reply_status.h"
#include "pages/account/captcha.h"
#include "pages/account/login_page_checks.h"
#include "pages/account/remembered_login.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/reference_cache.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {
namespace {

kit::Handle g_root = 0;

CaptchaPicture& captcha() {
    static CaptchaPicture picture("@login:img", "@login:code");
    return picture;
}

kit::Handle element(std::string_view path) {
    return elementByName(path);
}

}  // namespace

kit::Handle loginPageRoot() {
    return g_root;
}

int loginCaptchaShownCount() {
    return captcha().shownCount();
}

void showLoginPage() {
    if (kit::isLive(g_root)) {
        kit::callOnUiThread([]() -> std::intptr_t {
            leaveLoginPage();
            return 0;
        });
    }
    kit::Handle root = 0;
    if (!loadView(element("@main:body"), root, "login.xml")) {
        return;
    }
    g_root = root;
    redrawMainWindow(true);
    for (const char* name :
         {"@login:login", "@login:check", "@login:change", "@login:reg", "@login:ret"}) {
        kit::onEvent(element(name), kit::Event::ButtonClick, onLoginCommand);
    }
    kit::setPassword(element("@login:pwd"), true);

    const RememberedLogin remembered = loadRememberedLogin();
    const kit::Handle check = element("@login:check");
    kit::setChecked(check, remembered.remember);
    setEditText(element("@login:user"), remembered.userName);
    if (kit::isChecked(check)) {
        setEditText(element("@login:pwd"), remembered.password);
    }

    checkForUpdateSilently(g_root);
    captcha().fetch(g_root);
    redrawMainWindow();
}

void leaveLoginPage() {
    if (kit::isLive(g_root)) {
        kit::destroy(g_root);
        redrawMainWindow();
    }
    g_root = 0;
}

void onLoginCommand(kit::EventArgs& args) {
    const kit::Handle clicked = args.element;
    const std::string caption = buttonText(clicked);
    if (caption == "免费注册") {
        navigateTo("main", "register", true);
    } else if (caption == "找回密码") {
        navigateTo("main", "retrieve", true);
    } else if (caption == "记住密码") {
        // The kit has flipped the box already; the choice is written at once.
        saveRememberChoice(kit::isChecked(clicked));
        kit::redraw(clicked);
    } else if (clicked == element("@login:change")) {
        captcha().fetch(g_root);
    } else if (caption == "登录") {
        submitLogin();
    }
}

void submitLogin() {
    const std::string user = getEditText(element("@login:user"));
    const std::string pwd = getEditText(element("@login:pwd"));
    const std::string code = getEditText(element("@login:code"));
    if (const auto message = checkLoginFields(user, pwd, code)) {
        showTips(*message, TipsKind::Warning, true);
        return;
    }
    if (showLoading(element("@login:page"))) {
        return;
    }
    saveLoginAttempt(user, pwd, kit::isChecked(element("@login:check")));

    JsonDocument request;
    request.newDocument();
    request.setText("user", user);
    request.setText("pwd", pwd);
    request.setText("code", code);
    callApi("login", request.toJson(), onLoginReply);
}

void onLoginReply(const std::string& replyText) {
    closeLoading();
    if (!kit::isLive(g_root)) {
        return;
    }
    JsonDocument reply;
    if (!reply.parse(replyText)) {
        showTips(kNetworkFailedText);
        return;
    }
    const AppSettings& settings = appSettings();
    const std::string message = reply.getText(settings.messageKey);
    if (checkReplyStatus(reply.getInt(settings.statusKey))) {
        session().userName = reply.getText("data.user");
        session().token = reply.getText("data.token");
        // Lists cached for an earlier developer must not show in this one's windows.
        cacheClear();
        showTips(message, TipsKind::Warning, true);
        navigateTo("main", "back", true);
        return;
    }
    captcha().fetch(g_root);
    showTips(message);
}

}  // namespace kd
