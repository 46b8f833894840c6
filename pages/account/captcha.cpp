#include "pages/account/captcha.h"

#include <utility>

#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/http_request.h"
#include "service/random_text.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

std::string captchaUrl(std::string_view apiBaseUrl) {
    // randomDigits draws from a per-thread generator seeded from the system's random source,
    // so two fetches started in the same instant still ask for different addresses.
    return std::string(apiBaseUrl) + "code/" + randomDigits(16);
}

CaptchaPicture::CaptchaPicture(std::string pictureName, std::string codeEditName)
    : m_pictureName(std::move(pictureName)), m_codeEditName(std::move(codeEditName)) {}

void CaptchaPicture::fetch(kit::Handle pageRoot) {
    const std::uint64_t number = ++m_newest;
    const bool started =
        startServiceWorker([this, pageRoot, number, base = appSettings().apiBaseUrl] {
            HttpRequestOptions options;
            options.url = captchaUrl(base);
            const std::string bytes = httpRequest(options).body;
            kit::callOnUiThread([&]() -> std::intptr_t {
                receive(pageRoot, number, bytes);
                return 0;
            });
        });
    if (!started) {
        receive(pageRoot, number, {});
    }
}

void CaptchaPicture::receive(kit::Handle pageRoot, std::uint64_t fetchNumber,
                             const std::string& bytes) {
    if (!kit::isLive(pageRoot) || fetchNumber != m_newest) {
        return;
    }
    const kit::Handle picture = elementByName(m_pictureName);
    // An empty body is a failed fetch; bytes that are no image leave the picture as unusable,
    // so they are reported the same way and the old picture stays.
    if (bytes.empty() || !kit::setImageData(picture, bytes)) {
        showTips(kCaptchaFailedText, TipsKind::Error, true);
        return;
    }
    ++m_shown;
    setEditText(elementByName(m_codeEditName), "");
    kit::redraw(pageRoot);
}

}  // namespace kd
