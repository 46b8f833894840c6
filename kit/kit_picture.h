#pragma once
// A picture element: a still image, an animated gif or a QR code, drawn to fit its box with its
// proportions kept.

#include <QMovie>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

namespace kd::kit::detail {

class KitPicture final : public QWidget {
public:
    explicit KitPicture(QWidget* parent = nullptr);
    bool loadFile(const QString& path);
    bool loadData(const QByteArray& bytes);
    void setModules(const std::vector<std::vector<bool>>& modules);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool startMovie(std::unique_ptr<QIODevice> dev);
    QPixmap m_pixmap;
    std::unique_ptr<QMovie> m_movie;
    std::unique_ptr<QIODevice> m_movieDevice;
    std::vector<std::vector<bool>> m_modules;
};

}  // namespace kd::kit::detail
