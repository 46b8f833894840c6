#pragma once
// Settings of the payment-code intake, fixed at start-up beside AppSettings. The addresses of
// the online decoding services have no built-in value: a service is asked only when the
// installation names it, so a developer's payment code goes nowhere he has not chosen.

#include <string>

namespace kd {

struct QrIntakeSettings {
    // A public page on which a QR picture can be decoded by hand; also the Referer and Origin
    // of the upload decoding service.
    std::string manualDecodePageUrl;
    // The text every Alipay collection code contains (the collection-code host).
    std::string alipayCodeMarker = "qr.alipay.com";
    // The upload decoding service: upload address (with its client id), the folder it stores
    // uploads in (URL-encoded, ending in an encoded slash) and its decode address.
    std::string uploadServiceUploadUrl;
    std::string uploadServiceStoreUrl;
    std::string uploadServiceDecodeUrl;
    // The token decoding service: the page carrying its form token, and its upload address
    // ending in "token=".
    std::string tokenServicePageUrl;
    std::string tokenServiceUploadUrl;
    // What the services are told the browser is.
    std::string browserUserAgent =
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.0.0 Safari/537.36";

    bool uploadServiceConfigured() const {
        return !uploadServiceUploadUrl.empty() && !uploadServiceStoreUrl.empty() &&
               !uploadServiceDecodeUrl.empty();
    }
    bool tokenServiceConfigured() const {
        return !tokenServicePageUrl.empty() && !tokenServiceUploadUrl.empty();
    }
};

QrIntakeSettings& qrIntakeSettings();

}  // namespace kd
