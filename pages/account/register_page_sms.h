#pragma once
// The twin SMS-code pages of the "main" container: registration ("register") and password
// retrieval ("retrieve"). Each asks the service to send a code by SMS (with a captcha code
// against abuse), counts 60 seconds down on its send button, and submits with the SMS code.
// The two differ only in their table (names, captions, messages, request members).

#include <chrono>
#include <string>
#include <string_view>

#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/account/captcha.h"
#include "pages/account/register_page_checks.h"
#include "pages/family/view_slot.h"
#include "service/json/json_document.h"

namespace kd {

class SmsCodePage final : public PageView {
public:
    explicit SmsCodePage(SmsPageKind kind);
    SmsCodePage(const SmsCodePage&) = delete;
    SmsCodePage& operator=(const SmsCodePage&) = delete;

    void show() override;
    // Destroys the page, and with it its countdown; harmless when the page is not shown.
    void leave() override;

    kit::Handle root() const { return m_view.root(); }
    // True while the page's countdown is counting.
    bool countdownRunning() const;
    const CaptchaPicture& captcha() const { return m_captcha; }

private:
    std::string elementPath(std::string_view element) const;
    kit::Handle element(std::string_view name) const;
    SmsPageFields readFields() const;
    void onCommand(kit::EventArgs& args);
    void sendRequest(SmsPageStep step);
    // Replies through the page's road: they reach the page only while it is shown.
    void onSmsCodeReply(ViewReply& reply);
    void onSubmitReply(ViewReply& reply);
    void openAgreement();
    void startCountdown();
    void stopCountdown();
    void showCountdown(int n);

    SmsPageKind m_kind;
    std::string m_layout;  // "register" or "retrieve"
    ViewSlot m_view;
    CaptchaPicture m_captcha;
    // Ticks on a kit timer of the send button: it ends with the button, so a countdown never
    // outlives its page.
    kit::TimerId m_countdown = 0;
    int m_countdownLeft = 0;
};

// Test seam: the length of one countdown step (one second in the console).
void setSmsCountdownStep(std::chrono::milliseconds step);

}  // namespace kd
