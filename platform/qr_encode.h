#pragma once
// QR codes made on this machine (libqrencode): the text never leaves it to get an image.

#include <optional>
#include <string_view>
#include <vector>

namespace kd::platform {

// Dark/light modules of the QR code of the UTF-8 text, row by row, without the quiet zone
// (the picture adds its own margin). Error-correction level M. No value when the text does not
// fit into any QR version or the encoder fails.
using QrModules = std::vector<std::vector<bool>>;
std::optional<QrModules> qrEncode(std::string_view utf8Text);

}  // namespace kd::platform
