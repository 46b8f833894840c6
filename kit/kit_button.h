#pragma once
// The kit's buttons: they show a checked look when told to, but never flip it on a click (list
// tick boxes and copy cells set their look themselves). List cells ("cell") and tick boxes
// ("tick") in list rows paint themselves: a screen of rows holds hundreds of them.

#include <QAbstractButton>
#include <QColor>
#include <QPushButton>
#include <QStyleOptionButton>

#include <optional>

namespace kd::kit::detail {

struct ClassLook;

// What the kit asks of a button that may paint itself in the looks the style sheet gives its
// class, whatever button class it is.
class ButtonLook {
public:
    // How the button is drawn: by the style sheet, or by itself as a list cell or tick box,
    // in the looks the style sheet gives those classes. Sheet: by the style sheet's own
    // drawing, through a polished push button of the same classes that stands in for it, so
    // the style sheet never works out rules for the button itself (the pager's buttons).
    enum class Paint { Style, Cell, Tick, Link, Sheet };

    Paint paint() const { return m_paint; }
    // The text colour a page gave a self-painted cell; none: the kit's own.
    virtual void setTextColor(std::optional<QColor> color) = 0;
    // The width the button's text has: inside its border and padding.
    virtual int textRoom() const = 0;
    // What the border and padding take of the button's width (whatever its width now).
    virtual int textPadding() const = 0;

protected:
    ~ButtonLook() = default;

    Paint m_paint = Paint::Style;
    std::optional<QColor> m_textColor;
};

// The behaviour both kit buttons share, over the Qt button class they are.
template <class Base>
class SelfPaintingButton : public Base, public ButtonLook {
public:
    explicit SelfPaintingButton(QWidget* parent) : Base(parent) { this->setCheckable(true); }
    // Before the button's first polish: a button painting itself is never polished by the
    // style sheet (working out a widget's rules is most of what a row costs to make).
    void setPaint(Paint paint);
    void setTextColor(std::optional<QColor> color) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int textRoom() const override;
    int textPadding() const override;

protected:
    void nextCheckState() override {}
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool paintsItself() const { return m_paint != Paint::Style && this->styleSheet().isEmpty(); }
    // The style's option for the button drawn as a push button.
    QStyleOptionButton styleOption() const;
    // A kit push button that only the application's style sheet reaches: drawn as Sheet, through
    // the stand-in of its class (kit/class_look.h), but a page may still give it a style sheet.
    bool hasClassLook() const;
    bool drawnByStandIn() const;
    // Sheet: the push button that the style sheet draws this one through, the option it draws
    // it with, and the size the style sheet gives a push button of the button's text.
    QPushButton* standIn() const;
    QStyleOptionButton sheetOption(const QPushButton& standIn) const;
    QSize sheetSizeHint() const;

    struct SheetHint {
        QString text;
        qint64 icon = 0;
        QSize size;
    };
    mutable std::optional<SheetHint> m_sheetHint;
    mutable const ClassLook* m_look = nullptr;
};

// The kit's push button (every <button> of a layout but a list row's cells).
class KitButton final : public SelfPaintingButton<QPushButton> {
public:
    explicit KitButton(QWidget* parent = nullptr) : SelfPaintingButton(parent) {}
};

// A list row's cell: it paints itself as a "cell" from the start (a row's "link" buttons are
// made as cells too, and paint themselves as links; the pager's buttons too, drawn as Sheet).
// Not a push button: a push
// button works out its style rules as it is made (half of what a row of cells cost to make),
// for a look a cell never uses. It acts as the kit's push buttons do: a click, Space and Enter
// press it.
class KitCell final : public SelfPaintingButton<QAbstractButton> {
public:
    explicit KitCell(QWidget* parent = nullptr) : SelfPaintingButton(parent) {
        setPaint(Paint::Cell);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern template class SelfPaintingButton<QPushButton>;
extern template class SelfPaintingButton<QAbstractButton>;

}  // namespace kd::kit::detail
