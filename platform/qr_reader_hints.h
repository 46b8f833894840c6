#pragma once
// The reader settings of the local QR decode, shared with its benchmark so that both read the
// same way.

#include <ZXing/DecodeHints.h>

namespace kd::platform {

inline ZXing::DecodeHints qrReaderHints() {
    ZXing::DecodeHints hints;
    // Payment codes are QR codes only; a photo may be turned and taken at an angle.
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    return hints;
}

}  // namespace kd::platform
