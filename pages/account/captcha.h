#pragma once
// The captcha picture of the login, registration and retrieval pages. Each fetch runs on its
// own worker thread through the service's main transport, so the cookie the service sets with
// the picture goes with the page's later request; the typed code alone travels.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// The picture's address: the API base + "code/" + 16 random digits (new for every fetch).
std::string captchaUrl(std::string_view apiBaseUrl);

// One page's captcha: its picture and code edit, and which fetch is the newest. Only the
// newest fetch's picture is shown: an older one arriving late would show a picture whose
// code is no longer the one the service expects.
class CaptchaPicture final {
public:
    CaptchaPicture(std::string pictureName, std::string codeEditName);

    // Starts a fetch for the page whose root is given; its picture is dropped when that root
    // is gone by the time it arrives, or when a newer fetch has started meanwhile.
    void fetch(kit::Handle pageRoot);

    // Runs on the UI thread with the fetched bytes (empty when the fetch failed).
    void receive(kit::Handle pageRoot, std::uint64_t fetchNumber, const std::string& bytes);

    // Pictures put on show so far (tests wait on it).
    int shownCount() const { return m_shown; }

private:
    std::string m_pictureName;
    std::string m_codeEditName;
    std::uint64_t m_newest = 0;
    int m_shown = 0;
};

inline constexpr std::string_view kCaptchaFailedText = "验证码获取失败,请重试.";

}  // namespace kd
