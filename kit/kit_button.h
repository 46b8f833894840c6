#pragma once
// A plain button: it shows a checked look when told to, but never flips it on a click
// (list tick boxes and copy cells set their look themselves). List cells ("cell") and tick
// boxes ("tick") in list rows paint themselves: a screen of rows holds hundreds of them.

#include <QColor>
#include <QPushButton>

#include <optional>

namespace kd::kit::detail {

class KitButton final : public QPushButton {
public:
    // How the button is drawn: by the style sheet, or by itself as a list cell or tick box,
    // in the looks the style sheet gives those classes.
    enum class Paint { Style, Cell, Tick };

    explicit KitButton(QWidget* parent = nullptr) : QPushButton(parent) { setCheckable(true); }
    // Before the button's first polish: a button painting itself is never polished by the
    // style sheet (working out a widget's rules is most of what a row costs to make).
    void setPaint(Paint paint);
    Paint paint() const { return m_paint; }
    // The text colour a page gave a self-painted cell; none: the kit's own.
    void setTextColor(std::optional<QColor> color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the button's text has: inside its border and padding.
    int textRoom() const;
    // What the border and padding take of the button's width (whatever its width now).
    int textPadding() const;

protected:
    void nextCheckState() override {}
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool paintsItself() const { return m_paint != Paint::Style && styleSheet().isEmpty(); }
    void paintCell(QPainter& p);
    void paintTick(QPainter& p);

    Paint m_paint = Paint::Style;
    std::optional<QColor> m_textColor;
};

}  // namespace kd::kit::detail
