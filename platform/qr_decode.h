#pragma once
// Reading QR codes from image files on this machine (ZXing-cpp, linked at build time): the
// decoder of the payment-code intake when no online decoding service gives the text.
// Safe on any thread: nothing here touches an element.

#include <string>
#include <string_view>
#include <vector>

namespace kd::platform {

// A decode's result: the number of QR symbols found (1 or more), 0 when there is none, or one
// of these errors.
enum QrDecodeError : int {
    kQrFileNotFound = -1,
    kQrReadError = -2,
    kQrUnreadableFormat = -3,
    kQrFileBusy = -4,  // the file is held by another program
    kQrOutOfMemory = -5,
};

struct QrDecodeResult {
    int result = 0;
    std::vector<std::string> texts;  // one per symbol, UTF-8, in the order the reader lists them
};

// Reads the whole file. Gives 1 with the bytes, or an error result above.
int readImageFile(const std::string& path, std::string& bytes);

// Every QR code in a picture (jpg, png, bmp and the other formats the platform reads), whole
// image, any orientation. A picture that cannot be read gives kQrUnreadableFormat, or
// kQrOutOfMemory when it is too large to hold.
QrDecodeResult decodeQrImage(std::string_view imageBytes);
// readImageFile, then decodeQrImage.
QrDecodeResult decodeQrFile(const std::string& path);

// The message for a result below 1 ("未找到 QR 代码符号。" for 0); "" for any other result.
std::string_view qrDecodeMessage(int result);

}  // namespace kd::platform
