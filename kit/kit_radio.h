#pragma once
// A radio button. The back office's side menu is made of radios (its entries, class
// "menuEntry", and its group captions, "menuCaption": disabled, never chosen), and every frame
// of the window paints the whole menu: those two classes paint themselves, in the looks a style
// sheet of their own used to give them, and are never polished by the style sheet.

#include <QRadioButton>

#include <memory>
#include <string_view>

class QTextLayout;

namespace kd::kit::detail {

class KitRadio final : public QRadioButton {
public:
    enum class Paint { Style, MenuEntry, MenuCaption };

    // Paints itself when its classes (the element's class attribute) name one of the menu's.
    explicit KitRadio(QWidget* parent = nullptr, std::string_view classes = {});
    ~KitRadio() override;
    Paint paint() const { return m_paint; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* e) override;

private:
    // A style sheet set on the radio after all (a page's own look) is drawn by the style.
    bool paintsItself() const { return m_paint != Paint::Style && styleSheet().isEmpty(); }
    QFont captionFont() const;
    QRect textRect() const;
    void paintEntry(QPainter& p);
    void paintFocusLine(QPainter& p);
    void drawLabel(QPainter& p, const QFont& font);

    Paint m_paint = Paint::Style;
    std::unique_ptr<QTextLayout> m_label;  // the text laid out as last drawn
};

}  // namespace kd::kit::detail
