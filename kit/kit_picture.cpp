#include "kit/kit_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace kd::kit::detail {

KitPicture::KitPicture(QWidget* parent) : QWidget(parent) {}

bool KitPicture::startMovie(std::unique_ptr<QIODevice> dev) {
    auto movie = std::make_unique<QMovie>(dev.get(), QByteArray(), nullptr);
    if (!movie->isValid() || movie->frameCount() <= 1) {
        return false;
    }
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
    QImage img;
    if (!img.loadFromData(bytes)) {
        return false;
    }
    m_modules.clear();
    m_movie.reset();
    m_movieDevice.reset();
    auto buf = std::make_unique<QBuffer>();
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    if (QImageReader(buf.get()).supportsAnimation()) {
        buf->seek(0);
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
    if (s.width() > box.width() || s.height() > box.height()) {
        s.scale(box.size(), Qt::KeepAspectRatio);
    }
    const QRect target(box.x() + (box.width() - s.width()) / 2,
                       box.y() + (box.height() - s.height()) / 2, s.width(), s.height());
    p.drawPixmap(target, m_pixmap);
}

}  // namespace kd::kit::detail
