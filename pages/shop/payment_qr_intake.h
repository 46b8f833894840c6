#pragma once
// The payment-code intake of the collection-account and fixed-amount code forms: the developer
// picks a picture of a payment QR code, it is decoded on a worker under the loading layer (the
// online decoding services first, when the installation names them, then this machine's own
// reader) and its text replaces the form's code field.

#include <string>

#include "kit/kit.h"
#include "service/qr_intake_settings.h"

namespace kd {

inline constexpr std::string_view kQrDecodeFailedText = "二维码解析失败.";

struct PaymentPictureDecode {
    bool decoded = false;
    std::string text;  // UTF-8, whole
};

// Decodes the picture file (blocking: on a worker). A picture holding several codes is refused:
// which of them is the payment code cannot be told.
PaymentPictureDecode decodePaymentPicture(const std::string& path,
                                          const QrIntakeSettings& settings);

// The whole intake from a form's button: the file dialog, then, unless a loading layer is
// already shown, the decode; the decoded text goes into `codeEdit` when it still exists, a
// failure shows kQrDecodeFailedText. Cancelling the dialog does nothing.
void runPaymentQrIntake(kit::Handle codeEdit);

}  // namespace kd
