#pragma once
// A plain button: it shows a checked look when told to, but never flips it on a click
// (list tick boxes and copy cells set their look themselves). List cells ("cell") and tick
// boxes ("tick") paint themselves: a screen of rows holds hundreds of them.

#include <QPushButton>

namespace kd::kit::detail {

class KitButton final : public QPushButton {
public:
    explicit KitButton(QWidget* parent = nullptr) : QPushButton(parent) { setCheckable(true); }
    // Called when the element's classes change.
    void setLightPaint(int mode) { m_light = mode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the button's text has: inside its border and padding.
    int textRoom() const;
    // What the border and padding take of the button's width (whatever its width now).
    int textPadding() const;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int m_light = 0;  // 0 style sheet, 1 cell, 2 tick box
};

}  // namespace kd::kit::detail
