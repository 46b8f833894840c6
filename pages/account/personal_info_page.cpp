#include "pages/account/personal_info_page.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "pages/family/view_slot.h"
#include "platform/qr_encode.h"
#include "platform/shell.h"
#include "service/amount_text.h"
#include "service/app_settings.h"
#include "service/request_envelope.h"
#include "ui/combo_helpers.h"
#include "ui/copy_text.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/link_hand_over.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

ViewSlot& personalView() {
    static ViewSlot view("personal");
    return view;
}

// The id of the account shown, kept to rebuild the binding data once a new key is saved;
// none while the reply gave no readable id.
std::optional<std::int64_t> g_userId;

// A question answered yes while the page is still shown (an ended session during the wait
// takes the page down: then nothing is done).
bool confirmed(std::string_view question) {
    return confirmLayer(question) && personalView().isLive();
}

std::string orDashes(std::string text) {
    return text.empty() ? std::string("--/--") : text;
}

void showMonitorQr(const std::string& text) {
    const auto modules = platform::qrEncode(text);
    if (!modules) {
        showTips("二维码获取失败.", TipsKind::Error, true);
        return;
    }
    const ViewSlot& view = personalView();
    if (view.isLive()) {
        kit::setQrImage(view.element("posQr"), *modules);
        kit::redraw(view.root());
    }
}

// The binding data and its QR code; an account without a readable id binds nothing (a code
// for user 0 would bind the monitor to no one).
void setBindingData(std::string_view key) {
    const ViewSlot& view = personalView();
    if (!g_userId) {
        setEditText(view.element("posData"), "");
        if (view.isLive()) {
            kit::setQrImage(view.element("posQr"), {});
        }
        showTips(kUnreadableUserIdText);
        return;
    }
    const std::string data = monitorBindingData(*g_userId, key);
    setEditText(view.element("posData"), data);
    showMonitorQr(data);
}

void onPersonalInfoReply(ViewReply& reply) {
    const ViewSlot& view = personalView();
    // A failed load, or a success whose "data" is no record of the page's values, fills
    // nothing: the saves that send what it fills stay off, so no click writes blanks over the
    // account's settings.
    static const std::vector<std::string> members = {
        "userkey", "time",        "phone",    "qq",     "activeTime",
        "userid",  "paymentTime", "agentFee", "link",   "storeName",
        "storeQq", "notice",      "type",     "alipay", "wxpay"};
    const bool filled = reply.ok && holdsRecord(reply.doc, members);
    for (const char* save : {"baseOper", "posOper", "storeOper"}) {
        kit::enable(view.element(save), filled);
    }
    if (!filled) {
        if (reply.ok) {
            showTips(kNetworkFailedText);
        }
        return;
    }
    const JsonDocument& doc = reply.doc;
    auto edit = [&view, &doc](std::string_view name, std::string_view member) {
        setEditText(view.element(name), readText(doc, member));
    };
    const std::string activeTime = readText(doc, "data.activeTime");
    setEditText(view.element("baseName"), session().userName);
    edit("baseKey", "data.userkey");
    edit("baseTime", "data.time");
    edit("basePhone", "data.phone");
    edit("baseQQ", "data.qq");
    setEditText(view.element("posState"), monitorStateText(activeTime, std::time(nullptr)));
    g_userId = readId(doc, "data.userid");
    setEditText(view.element("posActive"), orDashes(activeTime));
    setEditText(view.element("posMake"), orDashes(readText(doc, "data.paymentTime")));
    setEditText(view.element("posFee"), twoDecimals(doc.getNumber("data.agentFee")));
    edit("storeUrl", "data.link");
    edit("storeName", "data.storeName");
    edit("storeQq", "data.storeQq");
    edit("storeNotice", "data.notice");
    // A mode the console has no item for is kept as a choice of its own, sent back unchanged.
    comboSelectCode(view.element("storeType"), doc.getInt("data.type"));
    kit::setChecked(view.element("storeAlipay"), doc.getInt("data.alipay") != 0);
    kit::setChecked(view.element("storeWxpay"), doc.getInt("data.wxpay") != 0);
    setBindingData(readText(doc, "data.userkey"));
}

// Every save shows the service's message, whatever the status (a failure's through the road).
void onPersonalSaveReply(ViewReply& reply) {
    if (reply.ok) {
        showTips(reply.message());
    }
}

void savePersonalInfo() {
    const ViewSlot& view = personalView();
    const std::string key = getEditText(view.element("baseKey"));
    JsonDocument request = sessionRequest();
    request.setText("data.key", key);
    request.setText("data.qq", getEditText(view.element("baseQQ")));
    view.send("setPersonalInfo", request, [key](ViewReply& reply) {
        onPersonalSaveReply(reply);
        if (reply.ok) {
            // The monitor app must scan the key the service now holds.
            setBindingData(key);
        }
    });
}

void savePersonalPassword() {
    const ViewSlot& view = personalView();
    // Two new passwords that differ are a typing slip: nothing to ask or send.
    if (getEditText(view.element("pwdNew")) != getEditText(view.element("pwdNews"))) {
        showTips(kNewPasswordsDifferText, TipsKind::Warning, true);
        return;
    }
    if (!confirmed("是否修改用户密码?")) {
        return;
    }
    JsonDocument request = sessionRequest();
    request.setText("data.pwd", getEditText(view.element("pwdOld")));
    request.setText("data.pwdn", getEditText(view.element("pwdNew")));
    request.setText("data.pwds", getEditText(view.element("pwdNews")));
    view.send("setPersonalPwd", request, onPersonalSaveReply);
}

void saveMonitorConfig() {
    const ViewSlot& view = personalView();
    // A fee that is no number is a typing slip: nothing to ask or send.
    const std::optional<double> fee = readTypedAmount(getEditText(view.element("posFee")));
    if (!fee) {
        showTips(kAgentFeeNotNumberText);
        return;
    }
    if (!confirmed("是否修改监控配置?")) {
        return;
    }
    JsonDocument request = sessionRequest();
    request.setNumber("data.agentfee", *fee);
    view.send("setPersonalPos", request, onPersonalSaveReply);
}

void saveStoreSettings() {
    const ViewSlot& view = personalView();
    JsonDocument request = sessionRequest();
    request.setText("data.name", getEditText(view.element("storeName")));
    request.setText("data.qq", getEditText(view.element("storeQq")));
    // Back as it came while untouched; typed line breaks as CR LF.
    request.setText("data.notice", kit::multiLineText(view.element("storeNotice")));
    request.setInt("data.type", static_cast<int>(comboSelectedId(view.element("storeType"))));
    request.setInt("data.alipay", kit::isChecked(view.element("storeAlipay")) ? 1 : 0);
    request.setInt("data.wxpay", kit::isChecked(view.element("storeWxpay")) ? 1 : 0);
    view.send("setPersonalStore", request, onPersonalSaveReply);
}

void copyField(std::string_view name, std::string_view toast) {
    copyWithTips(getEditText(personalView().element(name)), toast);
}

void onPersonalCommand(kit::Handle element) {
    const ViewSlot& view = personalView();
    auto is = [&view, element](std::string_view name) { return element == view.element(name); };
    static constexpr std::string_view kTabs[] = {"Base", "Pwd", "Pos", "Store"};
    for (std::string_view tab : kTabs) {
        if (is("nav" + std::string(tab))) {
            for (std::string_view page : kTabs) {
                kit::show(view.element("page" + std::string(page)), page == tab);
                // The tab of the page on show looks chosen.
                kit::setChecked(view.element("nav" + std::string(page)), page == tab);
            }
            redrawMainWindow(true);
            return;
        }
    }
    if (is("baseOper")) {
        if (confirmed("是否修改用户资料?")) {
            savePersonalInfo();
        }
    } else if (is("baseKeys")) {
        copyField("baseKey", "用户秘钥已复制到剪辑板");
    } else if (is("baseKeyh")) {
        if (confirmed("更换秘钥后会导致app监控端通知异常,您和代理商都需要重新扫码配置,是否继续!") &&
            confirmed("请再次确认,更换后不可恢复!")) {
            // Only the edit changes: the key is sent by the base save. The key has the
            // request envelope's GUID form.
            setEditText(view.element("baseKey"), newGuidText());
        }
    } else if (is("pwdOper")) {
        savePersonalPassword();
    } else if (is("posOper")) {
        saveMonitorConfig();
    } else if (is("posDatas")) {
        copyField("posData", "配置数据已复制到剪辑板");
    } else if (is("posApp")) {
        const AppSettings& settings = appSettings();
        platform::openUrl(settings.monitorAppUrl);  // refuses anything but a web address
        if (!settings.afterSalesGroupNumber.empty()) {
            showTips("请加入QQ售后群:" + settings.afterSalesGroupNumber + "下载", TipsKind::Info,
                     true);
        } else if (settings.monitorAppUrl.empty()) {
            showNoSuchAddress();
        }
    } else if (is("storeUrls")) {
        copyField("storeUrl", "店铺地址已复制到剪辑板");
    } else if (is("storeOper")) {
        if (confirmed("是否修改商家配置?")) {
            saveStoreSettings();
        }
    } else if (is("storeAlipay") || is("storeWxpay")) {
        // A check button has flipped its own tick by the time the click arrives.
        kit::redraw(element);
    }
}

bool parseLocalTime(std::string_view text, std::time_t& out) {
    std::string s(text);
    for (char& c : s) {
        if (c == '/' || c == 'T') {
            c = c == '/' ? '-' : ' ';
        }
    }
    std::tm tm{};
    int seconds = 0;
    const int fields = std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon,
                                   &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &seconds);
    if (fields < 3) {
        return false;
    }
    tm.tm_sec = fields >= 6 ? seconds : 0;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}

}  // namespace

std::string monitorStateText(std::string_view activeTime, std::time_t now) {
    if (activeTime.empty()) {
        return "APP监控端未绑定,请您扫码绑定.";
    }
    std::time_t last = 0;
    // A time that cannot be read counts as long ago.
    const long long minutes = parseLocalTime(activeTime, last)
                                  ? static_cast<long long>(std::difftime(now, last)) / 60
                                  : 16;
    if (minutes > 15) {
        return "APP监控端已掉线,请检查APP是否正常运行.";
    }
    return "APP监控端运行正常.";
}

std::string monitorBindingData(std::int64_t userId, std::string_view userKey) {
    JsonDocument doc;
    doc.newDocument();
    doc.setInt64("userid", userId);
    doc.setText("userkey", userKey);
    return doc.toJson();
}

PersonalInfoPage& personalInfoPage() {
    static PersonalInfoPage page;
    return page;
}

void PersonalInfoPage::show() {
    ViewSlot& view = personalView();
    if (view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    if (!view.open("@back:body")) {
        return;
    }
    const kit::Handle notice = view.element("storeNotice");
    kit::setAutoWrap(notice, true);
    styleScrollBars(notice);
    kit::setReadOnly(view.element("posData"), true);
    redrawMainWindow(true);
    view.onClick({"navBase", "navPwd", "navPos", "navStore", "baseOper", "baseKeys", "baseKeyh",
                  "pwdOper", "posOper", "posApp", "posDatas"},
                 onPersonalCommand);
    const kit::Handle storeType = view.element("storeType");
    comboAddItem(storeType, "金额递增", 0);
    comboAddItem(storeType, "金额递减", 1);
    view.onClick({"storeUrls", "storeAlipay", "storeWxpay", "storeOper"}, onPersonalCommand);
    view.send("getPersonalInfo", sessionRequest(), onPersonalInfoReply);
    redrawMainWindow(false);
}

void PersonalInfoPage::leave() {
    personalView().close(false);
}

}  // namespace kd
