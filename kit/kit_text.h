#pragma once
// A shape text. A wrapping one asks for the width of its text on one line, up to its maximum
// width, and the height that width needs: Qt's own guess for a wrapped label is a narrow
// column, which squeezes a message into a few characters a line. A wrapping text with a
// maximum width (toasts, messages) also keeps that width as its minimum.

#include <QLabel>

namespace kd::kit::detail {

class KitText final : public QLabel {
public:
    explicit KitText(QWidget* parent = nullptr) : QLabel(parent) {}
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int wrappedWidth() const;
};

}  // namespace kd::kit::detail
