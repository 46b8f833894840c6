/*
 * Runs both the registration and the retrieval page on one class, told apart by the kind given at
 * construction. show opens the layout into the main body, wires the buttons and fetches a captcha
 * picture. onCommand routes each click by the button's caption to navigation, a new captcha or
 * sendRequest. sendRequest checks the fields, then sends either the SMS-code request or the final
 * submit through the page's view. A successful code reply starts a timer that rewrites the send
 * button's caption each step, and leave closes the view and stops that timer.
 */
#include "pages/account/register_page_sms.h"

#include <initializer_list>
#include <vector>

#include "app/page_table.h"
#include "app/reply_status.h"
#include "platform/shell.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/link_hand_over.h"
#include "ui/toasts.h"

namespace kd {
namespace {

constexpr int kCountdownSeconds = 60;

// Shared by both pages; startCountdown reads it at each start, so setSmsCountdownStep affects only
// countdowns started afterwards.
std::chrono::milliseconds& countdownStep() {
    static std::chrono::milliseconds step{1000};
    return step;
}

}  // namespace

void setSmsCountdownStep(std::chrono::milliseconds step) {
    countdownStep() = step;
}

// m_layout must be set before m_view and m_captcha use it, which the member order in the class
// keeps.
SmsCodePage::SmsCodePage(SmsPageKind kind)
    : m_kind(kind),
      m_layout(kind == SmsPageKind::Register ? "register" : "retrieve"),
      m_view(m_layout),
      m_captcha("@" + m_layout + ":img", "@" + m_layout + ":code") {}

std::string SmsCodePage::elementPath(std::string_view element) const {
    return "@" + m_layout + ":" + std::string(element);
}

kit::Handle SmsCodePage::element(std::string_view name) const {
    return elementByName(elementPath(name));
}

void SmsCodePage::show() {
    // A page still shown is left through the UI thread before reopening, which also stops its
    // countdown.
    if (m_view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    // A missing layout leaves the body empty, without a toast.
    if (!m_view.open("@main:body", ViewSlot::Report::quiet)) {
        return;
    }
    redrawMainWindow(true);
    const bool reg = m_kind == SmsPageKind::Register;
    // Buttons are wired by name once the view is open; registration adds the agreement box and the
    // terms link.
    std::vector<std::string_view> clickable{reg ? "reg" : "ret", "mge", "login", "change"};
    if (reg) {
        clickable.insert(clickable.end(), {"agree", "serve"});
    }
    for (const std::string_view name : clickable) {
        kit::onEvent(element(name), kit::Event::ButtonClick,
                     [this](kit::EventArgs& args) { onCommand(args); });
    }
    kit::setPassword(element("pwd"), true);
    kit::setKeyButtons(m_view.root(), element(reg ? "reg" : "ret"), 0);  // Enter submits
    m_captcha.fetch(m_view.root());
    redrawMainWindow();
}

void SmsCodePage::leave() {
    m_view.close(false);
    stopCountdown();
}

SmsPageFields SmsCodePage::readFields() const {
    SmsPageFields fields;
    if (m_kind == SmsPageKind::Register) {
        fields.agreed = kit::isChecked(element("agree"));
        fields.qq = getEditText(element("qq"));
    }
    fields.user = getEditText(element("user"));
    fields.pwd = getEditText(element("pwd"));
    fields.phone = getEditText(element("phone"));
    fields.code = getEditText(element("code"));
    fields.mgeCode = getEditText(element("mgeCode"));
    return fields;
}

void SmsCodePage::onCommand(kit::EventArgs& args) {
    const bool reg = m_kind == SmsPageKind::Register;
    const kit::Handle clicked = args.element;
    // Clicks are told apart by caption rather than by element, except the captcha change button;
    // the send button "mge" so matches only while it shows the ready caption.
    const std::string caption = buttonText(clicked);
    if (caption == "前往登录") {
        navigateTo("main", "login", true);
    } else if (reg && caption == "我已阅读并同意") {
        kit::redraw(clicked);  // the kit has flipped the box already
    } else if (clicked == element("change")) {
        m_captcha.fetch(m_view.root());
    } else if (caption == kSmsButtonReadyCaption) {
        sendRequest(SmsPageStep::RequestCode);
    } else if (caption == (reg ? "注册" : "修改密码")) {
        sendRequest(SmsPageStep::Submit);
    } else if (reg && caption == "《服务条款》") {
        openAgreement();
    }
    // Any other caption, a countdown caption of the send button included: nothing.
}

void SmsCodePage::sendRequest(SmsPageStep step) {
    const SmsPageFields fields = readFields();
    // A failed check shows its message as a warning and sends nothing.
    if (const auto message = checkSmsPageFields(m_kind, step, fields)) {
        showTips(*message, TipsKind::Warning, true);
        return;
    }
    const bool reg = m_kind == SmsPageKind::Register;
    JsonDocument request;
    request.newDocument();
    request.setText("user", fields.user);
    request.setText("pwd", fields.pwd);
    if (reg) {
        request.setText("qq", fields.qq);
    }
    request.setText("phone", fields.phone);
    // Both steps send user, password, phone and, on registration, qq; only the last member and the
    // API differ.
    if (step == SmsPageStep::RequestCode) {
        request.setText("code", fields.code);
        m_view.send(reg ? "getRegMsg" : "getRetMsg", request,
                    [this](ViewReply& reply) { onSmsCodeReply(reply); });
    } else {
        request.setText("mgeCode", fields.mgeCode);
        m_view.send(reg ? "userReg" : "userRet", request,
                    [this](ViewReply& reply) { onSubmitReply(reply); });
    }
}

void SmsCodePage::onSmsCodeReply(ViewReply& reply) {
    if (!reply.ok) {
        m_captcha.fetch(m_view.root());  // the road has shown the refusal
        return;
    }
    showTips(reply.message(), TipsKind::Warning, true);
    startCountdown();
}

void SmsCodePage::onSubmitReply(ViewReply& reply) {
    if (reply.ok) {
        // A failed submit does nothing here.
        confirmLayer(reply.message(), true);
    }
}

void SmsCodePage::openAgreement() {
    const std::string& url = appSettings().serviceAgreementUrl;
    // The address comes from a file: only a web address is handed to the desktop.
    if (url.empty() || platform::isWebAddress(url)) {
        handOverSettingLink(url);
    }
}

bool SmsCodePage::countdownRunning() const {
    return kit::timerRunning(m_countdown);
}

void SmsCodePage::startCountdown() {
    // Stopping first means a second successful code request restarts the count from 59 instead of
    // running two timers.
    stopCountdown();
    // 59 at once, one less each step, and the ready caption again after 59 steps.
    m_countdownLeft = kCountdownSeconds - 1;
    showCountdown(m_countdownLeft);
    m_countdown =
        kit::startTimer(element("mge"), static_cast<int>(countdownStep().count()), [this] {
            showCountdown(--m_countdownLeft);
            return m_countdownLeft > 0;
        });
}

void SmsCodePage::stopCountdown() {
    kit::stopTimer(m_countdown);
    m_countdown = 0;
}

void SmsCodePage::showCountdown(int n) {
    const kit::Handle button = element("mge");
    // Without a live view or button there is nothing to write to, so the caption is skipped.
    if (!kit::isLive(m_view.root()) || !kit::isLive(button)) {
        return;
    }
    kit::setText(button, smsCountdownCaption(n));
    kit::redraw(button);
}

}  // namespace kd
