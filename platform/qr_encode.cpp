#include "platform/qr_encode.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace kd::platform {

namespace {

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<QrModules> qrEncode(std::string_view utf8Text) {
    // QRcode_encodeString reads a C string: a text with NUL inside would be cut short.
    if (utf8Text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string text(utf8Text);
    // 8-bit mode keeps the bytes as they are; version 0 lets the encoder pick the smallest.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) {
        return std::nullopt;
    }
    const int width = code->width;
    QrModules modules(static_cast<std::size_t>(width),
                      std::vector<bool>(static_cast<std::size_t>(width), false));
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 0 of each byte is the module's colour (1 dark).
            modules[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                (code->data[y * width + x] & 1) != 0;
        }
    }
    return modules;
}

}  // namespace kd::platform
