#pragma once
// Pictures of QR codes made on the spot for the decoding tests and benchmark: clean codes as a
// screenshot shows them, and "photos" (a code printed on a card, turned, on a shaded desk,
// with sensor noise).

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <string>
#include <vector>

#include "platform/qr_encode.h"

namespace kd::testing {

// The code of the text, `module` pixels a module, with a white quiet zone of four modules.
// Null when the text does not fit in a QR code.
inline QImage qrCodeImage(const std::string& text, int module = 6) {
    const auto modules = platform::qrEncode(text);
    if (!modules) {
        return {};
    }
    const int n = static_cast<int>(modules->size());
    const int side = (n + 8) * module;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if ((*modules)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                painter.fillRect((x + 4) * module, (y + 4) * module, module, module, Qt::black);
            }
        }
    }
    return image;
}

// The codes side by side on one white picture (none: a blank picture).
inline QImage qrPicture(const std::vector<std::string>& texts, int module = 6) {
    std::vector<QImage> codes;
    int width = 40;
    int height = 200;
    for (const std::string& text : texts) {
        codes.push_back(qrCodeImage(text, module));
        width += codes.back().width() + 40;
        height = std::max(height, codes.back().height() + 40);
    }
    QImage picture(std::max(width, 200), height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int x = 40;
    for (const QImage& code : codes) {
        painter.drawImage(x, 20, code);
        x += code.width() + 40;
    }
    return picture;
}

// A photo of the code: the code printed on a white card that covers about a third of the
// frame's height, turned by `degrees`, on a shaded grey desk, with noise.
inline QImage qrPhoto(const std::string& text, int width, int height, double degrees) {
    const QImage code = qrCodeImage(text, 12);
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient desk(0, 0, width, height);
    desk.setColorAt(0, QColor(96, 92, 88));
    desk.setColorAt(1, QColor(150, 146, 140));
    painter.fillRect(photo.rect(), desk);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = height / 3.0;
    painter.translate(width * 0.55, height * 0.45);
    painter.rotate(degrees);
    painter.fillRect(QRectF(-side * 0.6, -side * 0.75, side * 1.2, side * 1.5),
                     QColor(238, 236, 230));
    painter.drawImage(QRectF(-side / 2, -side / 2, side, side), code);
    painter.end();
    QRandomGenerator noise(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = static_cast<int>(noise.bounded(25)) - 12;
            auto clamp = [](int c) { return std::clamp(c, 0, 255); };
            const QRgb p = line[x];
            line[x] = qRgb(clamp(qRed(p) + d), clamp(qGreen(p) + d), clamp(qBlue(p) + d));
        }
    }
    return photo;
}

}  // namespace kd::testing
