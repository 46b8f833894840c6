#include "pages/account/login_page.h"

#include "app/back_frame.h"
#include "app/main_menu.h"
#include "app/page_table.h"
#include "pages/account/captcha.h"
#include "pages/account/login_page_checks.h"
#include "pages/account/remembered_login.h"
#include "pages/family/view_slot.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/reference_cache.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {
namespace {

ViewSlot& loginView() {
    static ViewSlot view("login");
    return view;
}

CaptchaPicture& captcha() {
    static CaptchaPicture picture("@login:img", "@login:code");
    return picture;
}

kit::Handle element(std::string_view path) {
    return elementByName(path);
}

}  // namespace

kit::Handle loginPageRoot() {
    return loginView().root();
}

int loginCaptchaShownCount() {
    return captcha().shownCount();
}

LoginPage& loginPage() {
    static LoginPage page;
    return page;
}

void LoginPage::show() {
    if (loginView().isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    if (!loginView().open("@main:body")) {
        return;
    }
    redrawMainWindow(true);
    for (const char* name :
         {"@login:login", "@login:check", "@login:change", "@login:reg", "@login:ret"}) {
        kit::onEvent(element(name), kit::Event::ButtonClick, onLoginCommand);
    }
    kit::setPassword(element("@login:pwd"), true);
    kit::setKeyButtons(loginView().root(), element("@login:login"), 0);  // Enter logs in

    const RememberedLogin remembered = loadRememberedLogin();
    const kit::Handle check = element("@login:check");
    kit::setChecked(check, remembered.remember);
    setEditText(element("@login:user"), remembered.userName);
    if (kit::isChecked(check)) {
        setEditText(element("@login:pwd"), remembered.password);
    }
    // The cursor waits in the first field still to fill: past a remembered name (and password).
    for (const char* name : {"@login:user", "@login:pwd", "@login:code"}) {
        if (getEditText(element(name)).empty()) {
            kit::setFocus(element(name));
            break;
        }
    }

    checkForUpdateSilently(loginView().root());
    captcha().fetch(loginView().root());
    redrawMainWindow();
}

void LoginPage::leave() {
    loginView().close(false);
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
        captcha().fetch(loginView().root());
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
    if (isLoading()) {
        return;
    }
    saveLoginAttempt(user);

    JsonDocument request;
    request.newDocument();
    request.setText("user", user);
    request.setText("pwd", pwd);
    request.setText("code", code);
    const bool remember = kit::isChecked(element("@login:check"));
    loginView().send(
        "login", request,
        [pwd, remember](ViewReply& reply) {
            // Only a password the service took is remembered.
            if (reply.ok) {
                saveAcceptedPassword(pwd, remember);
            }
            onLoginReply(reply);
        },
        SendOptions{.loadingOver = loginView().element("page")});
}

void onLoginReply(ViewReply& reply) {
    if (!reply.ok) {
        captcha().fetch(loginView().root());  // the road has shown the refusal
        return;
    }
    session().userName = reply.doc.getText("data.user");
    session().token = reply.doc.getText("data.token");
    // Lists cached for an earlier developer must not show in this one's windows.
    cacheClear();
    showTips(reply.message(), TipsKind::Warning, true);
    navigateTo("main", "back", true);
    // Not the home page's first control (充值): the Enters a user keeps giving after the
    // login's own would open its window and pay.
    focusShownMenuEntry();
}

}  // namespace kd
