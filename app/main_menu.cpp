/*
 * Handles the main window's settings button and the small menu it opens. It asks the service for
 * the client version and shows a modal update panel when the reply's version is newer than the one
 * in the settings. The explicit check judges the reply through checkReply, so failures and "up to
 * date" reach the user as toasts. The silent check, made for the login page, skips judging and
 * only opens the panel for a newer version while that page's root is still live. g_panel holds the
 * single panel.
 */
#include "app/main_menu.h"

#include "app/page_table.h"
#include "app/reply_status.h"
#include "app/session_end.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "service/version_order.h"
#include "ui/element_basics.h"
#include "ui/link_hand_over.h"
#include "ui/more_menu.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {
namespace {

// Root of the update panel, or 0. After a destroy it may still hold a dead handle, which is why
// every use goes through kit::isLive.
kit::Handle g_panel = 0;

// The body is a JSON object with one text field, "ver", holding this client's version.
std::string versionRequest() {
    JsonDocument request;
    request.newDocument();
    request.setText("ver", appSettings().clientVersion);
    return request.toJson();
}

// The download button hands the link over and leaves the panel open. Only "@mainUpdate:out" closes
// it.
void onUpdatePanelClick(kit::EventArgs& args) {
    if (args.element == elementByName("@mainUpdate:out")) {
        closeUpdatePanel();
    } else if (args.element == elementByName("@mainUpdate:oper")) {
        handOverSettingLink(consoleDownloadUrl());
    }
}

}  // namespace

std::string consoleDownloadUrl() {
    return appSettings().consoleDownloadUrl;
}

std::string aboutPageUrl() {
    return appSettings().aboutPageUrl;
}

// One handler serves both the button and the items: a click on the button opens the more menu with
// this same function as the item handler, and an item click then falls through to the caption
// branch. Log-out is offered only while a token exists.
void onMainMenu(kit::EventArgs& args) {
    const kit::Handle element = args.element;
    if (element != 0 && element == elementByName("@main:mainSet")) {
        const char* items =
            session().token.empty() ? "检测版本|关于我们" : "检测版本|关于我们|退出登录";
        showMoreMenu(element, "", items, onMainMenu);
        return;
    }
    std::string caption;
    // A click on anything that is not a more-menu item gives no caption and is ignored.
    if (!moreMenuItemText(element, caption)) {
        return;
    }
    closeMoreMenu();
    if (caption == "退出登录") {
        endSession();
    } else if (caption == "检测版本") {
        checkForUpdate();
    } else if (caption == "关于我们") {
        handOverSettingLink(aboutPageUrl());
    }
}

void checkForUpdate() {
    callApi("getClientInfo", versionRequest(),
            [](ApiReply reply) { onCheckForUpdateReply(std::move(reply)); });
}

void checkForUpdateSilently(kit::Handle loginPageRoot) {
    callApi("getClientInfo", versionRequest(),
            [loginPageRoot](ApiReply reply) { onSilentUpdateReply(loginPageRoot, reply); });
}

// An empty "data.ver" shows nothing. An equal or older version shows the "up to date" toast.
void onCheckForUpdateReply(ApiReply replyRead) {
    JsonDocument reply;
    if (!checkReply(std::move(replyRead), reply)) {
        return;
    }
    const std::string version = reply.getText("data.ver");
    if (version.empty()) {
        return;
    }
    if (isNewerVersion(version, appSettings().clientVersion)) {
        showUpdatePanel(reply.getText("data.data"));
    } else {
        showTips("当前为最新版本,无需更新");
    }
}

// The reply is read directly from reply.doc, without readReply. No status is judged, no network
// toast appears, and no session ends here.
void onSilentUpdateReply(kit::Handle loginPageRoot, const ApiReply& replyRead) {
    if (!kit::isLive(loginPageRoot)) {
        return;
    }
    const JsonDocument& reply = replyRead.doc;
    const std::string version = reply.getText("data.ver");
    if (!version.empty() && isNewerVersion(version, appSettings().clientVersion)) {
        showUpdatePanel(reply.getText("data.data"));
    }
}

// Any open panel is closed first, so at most one exists. If loading fails, g_panel goes back to 0.
void showUpdatePanel(std::string_view notes) {
    if (kit::isLive(g_panel)) {
        closeUpdatePanel();
    }
    if (!loadView(elementByName("@main:body"), g_panel, "mainUpdate.xml")) {
        g_panel = 0;
        return;
    }
    const kit::Handle data = elementByName("@mainUpdate:data");
    styleScrollBars(data);
    kit::setAutoWrap(data, true);
    kit::setReadOnly(data, true);
    kit::setTopmost(g_panel, true);
    kit::setKeyButtons(g_panel, elementByName("@mainUpdate:oper"),
                       elementByName("@mainUpdate:out"));
    kit::setModal(g_panel, true);
    redrawMainWindow(true);
    kit::onEvent(elementByName("@mainUpdate:out"), kit::Event::ButtonClick, onUpdatePanelClick);
    kit::onEvent(elementByName("@mainUpdate:oper"), kit::Event::ButtonClick, onUpdatePanelClick);
    setEditText(data, notes);
    redrawMainWindow();
}

void closeUpdatePanel() {
    if (kit::isLive(g_panel)) {
        kit::destroy(g_panel);
        g_panel = 0;
        redrawMainWindow();
    }
}

kit::Handle updatePanelRoot() {
    return kit::isLive(g_panel) ? g_panel : 0;
}

}  // namespace kd
