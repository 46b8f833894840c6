#pragma once
// The twin SMS-code pages of the "main" container: registration ("register") and password
// retrieval ("retrieve"). Each asks the service to send a code by SMS (with a captcha code
// against abuse), counts 60 seconds down on its send button, and submits with the SMS code.
// The two differ only in their table (names, captions, messages, request members).

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "kit/kit.h"
#include "pages/account/captcha.h"
#include "pages/account/register_page_checks.h"
#include "service/json/json_document.h"

namespace kd {

class SmsCodePage final {
public:
    explicit SmsCodePage(SmsPageKind kind);
    ~SmsCodePage();
    SmsCodePage(const SmsCodePage&) = delete;
    SmsCodePage& operator=(const SmsCodePage&) = delete;

    void show();
    // Destroys the page and ends its countdown thread before returning; harmless when the
    // page is not shown.
    void leave();

    kit::Handle root() const { return m_root; }
    // True while a countdown thread of the page is counting.
    bool countdownRunning() const;
    const CaptchaPicture& captcha() const { return m_captcha; }

private:
    struct CountdownRun {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopped = false;
        bool finished = false;
    };

    std::string elementPath(std::string_view element) const;
    kit::Handle element(std::string_view name) const;
    SmsPageFields readFields() const;
    void onCommand(kit::EventArgs& args);
    void sendRequest(SmsPageStep step);
    // The first steps of both replies: the loading layer closed, a reply for a page that has
    // gone dropped, a text that is not JSON told as a network failure. True to go on.
    bool readReply(const std::string& replyText, JsonDocument& reply);
    void onSmsCodeReply(const std::string& replyText);
    void onSubmitReply(const std::string& replyText);
    void openAgreement();
    void startCountdown();
    void stopCountdown();
    void showCountdown(const std::shared_ptr<CountdownRun>& run, int n);

    SmsPageKind m_kind;
    std::string m_layout;  // "register" or "retrieve"
    kit::Handle m_root = 0;
    CaptchaPicture m_captcha;
    std::shared_ptr<CountdownRun> m_countdown;
    std::thread m_countdownThread;
};

// Test seam: the length of one countdown step (one second in the console).
void setSmsCountdownStep(std::chrono::milliseconds step);

}  // namespace kd
