/*
 * Shows a picture from a file or bytes as a still pixmap or, when its reader supports animation
 * and it has more than one frame, as a QMovie whose frames replace m_pixmap as they change. A
 * module grid replaces either and is painted square by square on white. sizeHint and paintEvent
 * use m_modules when set, else m_pixmap.
 */
#include "kit/kit_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace kd::kit::detail {
namespace {

// The common formats told by their first bytes, so that the reader goes straight to its handler
// instead of asking every image plug-in whether it can read the data.
QByteArray formatOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return QByteArrayLiteral("png");
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return QByteArrayLiteral("gif");
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        return QByteArrayLiteral("jpeg");
    }
    return {};
}

// A reader told the format: it asks no other plug-in about it (each would be loaded to answer).
std::unique_ptr<QImageReader> readerFor(QIODevice* dev, const QByteArray& format) {
    // An empty format leaves auto-detection on, so the reader still probes plug-ins for unknown
    // data.
    auto reader = std::make_unique<QImageReader>(dev, format);
    if (!format.isEmpty()) {
        reader->setAutoDetectImageFormat(false);
    }
    return reader;
}

QImage readImage(const QByteArray& bytes, const QByteArray& format) {
    // Known formats go straight to their reader; unknown data, or data that reader fails on, falls
    // back to QImage's own detection.
    if (!format.isEmpty()) {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        QImage img = readerFor(&buf, format)->read();
        if (!img.isNull()) {
            return img;
        }
    }
    QImage img;
    img.loadFromData(bytes);
    return img;
}

}  // namespace

KitPicture::KitPicture(QWidget* parent) : QWidget(parent) {}

bool KitPicture::startMovie(std::unique_ptr<QIODevice> dev) {
    auto movie = std::make_unique<QMovie>(dev.get(), QByteArray(), nullptr);
    // Returning here leaves the current movie and pixmap in place.
    if (!movie->isValid() || movie->frameCount() <= 1) {
        return false;
    }
    // The old movie goes before its device, which it reads from; m_movieDevice keeps the new
    // device alive, since the movie holds only a raw pointer to it.
    m_movie.reset();
    m_movieDevice = std::move(dev);
    m_movie = std::move(movie);
    QObject::connect(m_movie.get(), &QMovie::frameChanged, this, [this] {
        m_pixmap = m_movie->currentPixmap();
        update();
    });
    m_movie->start();
    m_pixmap = m_movie->currentPixmap();
    updateGeometry();
    update();
    return true;
}

bool KitPicture::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    return loadData(f.readAll());
}

bool KitPicture::loadData(const QByteArray& bytes) {
    const QByteArray format = formatOf(bytes);
    const QImage img = readImage(bytes, format);
    // An unreadable picture returns before anything is cleared, so the element keeps what it
    // showed.
    if (img.isNull()) {
        return false;
    }
    m_modules.clear();
    m_movie.reset();
    m_movieDevice.reset();
    auto buf = std::make_unique<QBuffer>();
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    // The check may read from the buffer; seek(0) returns it to the start for the movie.
    if (readerFor(buf.get(), format)->supportsAnimation()) {
        buf->seek(0);
        // On failure the buffer is dropped with startMovie's argument and the still image is
        // shown, as for a one-frame gif.
        if (startMovie(std::move(buf))) {
            return true;
        }
    }
    m_pixmap = QPixmap::fromImage(img);
    updateGeometry();
    update();
    return true;
}

void KitPicture::setModules(const std::vector<std::vector<bool>>& modules) {
    m_movie.reset();
    m_movieDevice.reset();
    m_pixmap = QPixmap();
    m_modules = modules;
    update();
}

QSize KitPicture::sizeHint() const {
    if (!m_pixmap.isNull()) {
        // Logical pixels: a 64x64 pixmap at ratio 2 asks for 32x32.
        return m_pixmap.size() / m_pixmap.devicePixelRatio();
    }
    if (!m_modules.empty()) {
        return {200, 200};
    }
    return {16, 16};
}

void KitPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect();
    if (!m_modules.empty()) {
        // Quiet zone of 2 modules on every side; white ground, black modules.
        const int n = static_cast<int>(m_modules.size());
        const int side = std::min(box.width(), box.height());
        // Fits the grid plus 2 quiet modules each side: 21 rows in a 200 px box give cell 8 and
        // total 200. At least 1, so a box under n+4 px is overflowed, centred with a negative
        // origin.
        const int cell = std::max(1, side / (n + 4));
        const int total = cell * (n + 4);
        const QPoint origin((box.width() - total) / 2, (box.height() - total) / 2);
        p.fillRect(QRect(origin, QSize(total, total)), Qt::white);
        for (int y = 0; y < n; ++y) {
            const auto& row = m_modules[static_cast<size_t>(y)];
            for (int x = 0; x < static_cast<int>(row.size()); ++x) {
                if (row[static_cast<size_t>(x)]) {
                    p.fillRect(origin.x() + (x + 2) * cell, origin.y() + (y + 2) * cell, cell, cell,
                               Qt::black);
                }
            }
        }
        return;
    }
    if (m_pixmap.isNull()) {
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize s = m_pixmap.size() / m_pixmap.devicePixelRatio();
    // Pictures only shrink to fit; a smaller one is drawn at its own size, centred.
    if (s.width() > box.width() || s.height() > box.height()) {
        s.scale(box.size(), Qt::KeepAspectRatio);
    }
    const QRect target(box.x() + (box.width() - s.width()) / 2,
                       box.y() + (box.height() - s.height()) / 2, s.width(), s.height());
    p.drawPixmap(target, m_pixmap);
}

}  // namespace kd::kit::detail
