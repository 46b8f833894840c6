#pragma once
// A shape text. A wrapping one asks for the width of its text on one line, up to its maximum
// width, and the height that width needs: Qt's own guess for a wrapped label is a narrow
// column, which squeezes a message into a few characters a line. A wrapping text with a
// maximum width (toasts, messages) also keeps that width as its minimum.
// A text that only the application's style sheet reaches takes its class's font and colour
// (kit/class_look.h) instead of a polish of its own, and draws its plain text itself.

#include <QLabel>

namespace kd::kit::detail {

struct ClassLook;

class KitText final : public QLabel {
public:
    explicit KitText(QWidget* parent = nullptr) : QLabel(parent) {}
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int wrappedWidth() const;
    bool hasClassLook() const;

    const ClassLook* m_look = nullptr;
};

}  // namespace kd::kit::detail
