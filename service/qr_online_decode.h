#pragma once
// The two online QR-decoding services of the payment-code intake: the upload decoding service
// (upload the picture, then ask for the stored picture's text) and the token decoding service
// (fetch its page for a form token, then upload the picture with it). Blocking: run on a
// worker. Each service is asked only when its addresses are set.

#include <ctime>
#include <string>
#include <string_view>

#include "service/qr_intake_settings.h"

namespace kd {

struct OnlineQrDecode {
    enum class Outcome {
        decoded,       // text holds the code's text (UTF-8, whole)
        failed,        // not reachable, a non-2xx status, or no text in the reply
        severalCodes,  // the picture holds more than one code
    };
    Outcome outcome = Outcome::failed;
    std::string text;
};

// The upload service, then the token service; the first that decodes (or finds several codes)
// gives the result.
OnlineQrDecode decodeQrOnline(const QrIntakeSettings& settings, std::string_view image);
OnlineQrDecode decodeWithUploadService(const QrIntakeSettings& settings, std::string_view image);
OnlineQrDecode decodeWithTokenService(const QrIntakeSettings& settings, std::string_view image);

// A name as a browser upload gives the picture: 1 to 9 random digits and ".png".
std::string randomPictureName();
// The "lastModifiedDate" a browser writes for a file modified at the local date-time, as
// "Mon 02 Jan 2023 15:04:05 GMT+0800 (中国标准时间)": the local clock's figures, unconverted.
std::string browserDateText(const std::tm& local);

}  // namespace kd
