#include "kit/kit_button.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>

#include <algorithm>
#include <type_traits>

#include "kit/class_look.h"
#include "kit/elide.h"
#include "kit/own_polish.h"

namespace kd::kit::detail {
namespace {

// The style sheet's looks of the two classes (kit/style.cpp): a cell has no border and 5 px of
// padding left and right; a tick box is 14 px square inside its 1 px line.
constexpr int kCellPadding = 5;
constexpr int kTickSize = 16;
const QColor kText(0x1F, 0x23, 0x29);
const QColor kCellFocus(0xEE, 0xF3, 0xFE);
const QColor kCellChecked(0xDC, 0xE7, 0xFD);
const QColor kAccent(0x2F, 0x6F, 0xED);
const QColor kTickLine(0xC7, 0xCD, 0xD6);
const QColor kTickFocusLine(0x1B, 0x3F, 0x8F);
// A link: 4 px of padding beside its text, 2 px above and below, at least 20 px of text height;
// every push button's corners are rounded by 6 px.
constexpr int kLinkPaddingX = 4;
constexpr int kLinkPaddingY = 2;
constexpr int kLeastTextHeight = 20;
constexpr qreal kButtonRadius = 6;
const QColor kLinkFocus(0xE3, 0xEB, 0xFC);

// As the style sheet draws a cell: its checked look over its focus look, and the same text
// colour whether enabled or not (the cell rule outweighs the disabled one).
void paintCell(QPainter& p, const QAbstractButton& b, const QColor& textColor) {
    const QRect r = b.rect();
    if (b.isChecked()) {
        p.fillRect(r, kCellChecked);
    } else if (b.hasFocus()) {
        p.fillRect(r, kCellFocus);
    }
    p.setPen(textColor);
    p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
               b.text());
}

// As the style sheet draws a tick box: a white box with a grey line, blue with the tick when
// checked; the focus shows as a blue line, or a dark one twice as wide on a checked box.
void paintTick(QPainter& p, const QAbstractButton& b) {
    const QRect box(0, 0, kTickSize, kTickSize);
    const bool checked = b.isChecked();
    const bool focus = b.hasFocus();
    const int line = checked && focus ? 2 : 1;
    const QColor lineColor =
        checked ? (focus ? kTickFocusLine : kAccent) : (focus ? kAccent : kTickLine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lineColor);
    p.drawRoundedRect(box, 3, 3);
    p.setBrush(checked ? kAccent : QColor(Qt::white));
    const QRectF inner = QRectF(box).adjusted(line, line, -line, -line);
    p.drawRoundedRect(inner, std::max(0, 3 - line), std::max(0, 3 - line));
    if (checked) {
        static const QPixmap tick(QStringLiteral("%1/image/common/checkTick.png")
                                      .arg(QCoreApplication::applicationDirPath()));
        if (!tick.isNull()) {
            const QRect at(QPoint(0, 0), tick.deviceIndependentSize().toSize());
            p.drawPixmap(inner.toRect().center() - at.center(), tick);
        }
    }
}

// As the style sheet draws a link: blue text on nothing; with the focus on a pale blue ground
// rounded as every push button is. The link rule outweighs the checked, pressed and disabled
// ones of push buttons, and the style sheet draws no underline under the mouse (a font of a
// state is taken only when a widget is polished).
void paintLink(QPainter& p, const QAbstractButton& b, const QColor& textColor) {
    if (b.hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kLinkFocus);
        p.drawRoundedRect(QRectF(b.rect()), kButtonRadius, kButtonRadius);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    p.setPen(textColor);
    p.drawText(b.rect().adjusted(kLinkPaddingX, kLinkPaddingY, -kLinkPaddingX, -kLinkPaddingY),
               Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, b.text());
}

}  // namespace

template <class Base>
bool SelfPaintingButton<Base>::hasClassLook() const {
    // A style sheet given to the button or an ancestor later polishes it as ever (Qt polishes a
    // polished widget again when its style changes) and draws it.
    return m_paint == Paint::Style && m_look != nullptr && onlyTheAppStyleSheetReaches(*this);
}

template <class Base>
bool SelfPaintingButton<Base>::drawnByStandIn() const {
    return m_paint == Paint::Sheet ? paintsItself() : hasClassLook();
}

template <class Base>
QPushButton* SelfPaintingButton<Base>::standIn() const {
    if (m_look == nullptr) {
        m_look = &lookOf(ClassLook::Type::PushButton, *this);
    }
    return static_cast<QPushButton*>(m_look->standIn);
}

template <class Base>
QStyleOptionButton SelfPaintingButton<Base>::sheetOption(const QPushButton& standIn) const {
    // The button's own state, text and font (the style sheet gives these classes no font of
    // their own), with the icon size the style sheet gives them (asking the button itself would
    // work out its rules).
    QStyleOptionButton option;
    if constexpr (std::is_same_v<Base, QPushButton>) {
        if (m_paint == Paint::Style) {
            // A push button's own option: its icon size is its class's (kit/class_look), and
            // it shows its hover look as a push button the style sheet polished does.
            this->initStyleOption(&option);
            return option;
        }
    }
    option.initFrom(this);
    option.text = this->text();
    option.icon = this->icon();
    option.iconSize = standIn.iconSize();
    if (this->isDown()) {
        option.state |= QStyle::State_Sunken;
    } else {
        option.state |= QStyle::State_Raised;
    }
    if (this->isChecked()) {
        option.state |= QStyle::State_On;
    }
    return option;
}

template <class Base>
QSize SelfPaintingButton<Base>::sheetSizeHint() const {
    // As a push button works its size out, with the stand-in's style and rules; as a push
    // button, it keeps the size worked out in the state it was in then until its text, icon or
    // font changes (a focused current page's wider line does not move the bar when it comes).
    const qint64 icon = this->icon().cacheKey();
    if (m_sheetHint && m_sheetHint->text == this->text() && m_sheetHint->icon == icon) {
        return m_sheetHint->size;
    }
    const QPushButton* s = standIn();
    QStyleOptionButton option = sheetOption(*s);
    QSize content(0, 0);
    if (!this->icon().isNull()) {
        content = {option.iconSize.width() + 4, option.iconSize.height()};
    }
    const bool empty = this->text().isEmpty();
    const QSize text = this->fontMetrics().size(Qt::TextShowMnemonic,
                                                empty ? QStringLiteral("XXXX") : this->text());
    if (!empty || content.width() == 0) {
        content.rwidth() += text.width();
    }
    if (!empty || content.height() == 0) {
        content.setHeight(std::max(content.height(), text.height()));
    }
    option.rect.setSize(content);
    const QSize size = s->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, s);
    m_sheetHint = SheetHint{this->text(), icon, size};
    return size;
}

template <class Base>
QStyleOptionButton SelfPaintingButton<Base>::styleOption() const {
    QStyleOptionButton option;
    if constexpr (std::is_same_v<Base, QPushButton>) {
        this->initStyleOption(&option);
    } else {
        option.initFrom(this);
        option.text = this->text();
        option.icon = this->icon();
        option.iconSize = this->iconSize();
        option.state |= this->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        if (this->isChecked()) {
            option.state |= QStyle::State_On;
        }
    }
    return option;
}

template <class Base>
void SelfPaintingButton<Base>::setPaint(Paint paint) {
    m_paint = paint;
    if (paint == Paint::Sheet) {
        this->setAttribute(Qt::WA_Hover);  // its :hover look comes and goes with the mouse
    }
    if (paint == Paint::Tick) {
        this->setMinimumSize(0, 0);
        this->setMaximumSize(kTickSize, kTickSize);
    }
    this->update();
}

template <class Base>
void SelfPaintingButton<Base>::setTextColor(std::optional<QColor> color) {
    if (m_textColor != color) {
        m_textColor = color;
        this->update();
    }
}

template <class Base>
bool SelfPaintingButton<Base>::event(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_sheetHint.reset();
    }
    if constexpr (std::is_same_v<Base, QPushButton>) {
        // A push button only the application's style sheet reaches takes its class's look.
        if (e->type() == QEvent::Polish && m_paint == Paint::Style) {
            m_look = classLook(ClassLook::Type::PushButton, *this);
            if (m_look != nullptr) {
                takeClassLook(*this, *m_look);
            }
        }
    }
    return tookOwnPolish(this, e, paintsItself() || hasClassLook()) || Base::event(e);
}

template <class Base>
QSize SelfPaintingButton<Base>::sizeHint() const {
    if (paintsItself()) {
        if (m_paint == Paint::Tick) {
            return {kTickSize, kTickSize};
        }
        if (m_paint == Paint::Sheet) {
            return sheetSizeHint();
        }
        const QFontMetrics fm = this->fontMetrics();
        const int extra = isElided(this) ? elidedExtraWidth(this) : 0;
        if (m_paint == Paint::Link) {
            const QSize text = fm.size(Qt::TextShowMnemonic, this->text());
            return {text.width() + 2 * kLinkPaddingX + extra,
                    std::max(kLeastTextHeight, text.height()) + 2 * kLinkPaddingY};
        }
        return {fm.horizontalAdvance(this->text()) + 2 * kCellPadding + extra,
                std::max(20, fm.height())};
    }
    QSize s;
    if constexpr (std::is_same_v<Base, QPushButton>) {
        this->ensurePolished();  // as a push button does: its look comes with the polish
    }
    if (hasClassLook()) {
        s = sheetSizeHint();
    } else if constexpr (std::is_same_v<Base, QPushButton>) {
        s = QPushButton::sizeHint();
    } else {
        const QStyleOptionButton option = styleOption();
        s = this->style()->sizeFromContents(
            QStyle::CT_PushButton, &option,
            this->fontMetrics().size(Qt::TextShowMnemonic, this->text()), this);
    }
    if (isElided(this)) {
        s.rwidth() += elidedExtraWidth(this);
    }
    return s;
}

template <class Base>
QSize SelfPaintingButton<Base>::minimumSizeHint() const {
    QSize s = sizeHint();
    if constexpr (std::is_same_v<Base, QPushButton>) {
        if (!paintsItself() && !hasClassLook()) {
            s = QPushButton::minimumSizeHint();
        }
    }
    return isElided(this) ? QSize(std::min(s.width(), 24), s.height()) : s;
}

template <class Base>
int SelfPaintingButton<Base>::textRoom() const {
    if (paintsItself() && m_paint != Paint::Sheet) {
        return std::max(0, this->width() - textPadding());
    }
    if (drawnByStandIn()) {
        const QPushButton* s = standIn();
        const QStyleOptionButton option = sheetOption(*s);
        return s->style()->subElementRect(QStyle::SE_PushButtonContents, &option, s).width();
    }
    const QStyleOptionButton option = styleOption();
    return this->style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

template <class Base>
int SelfPaintingButton<Base>::textPadding() const {
    if (paintsItself() && m_paint != Paint::Sheet) {
        return m_paint == Paint::Cell ? 2 * kCellPadding
                                      : (m_paint == Paint::Link ? 2 * kLinkPaddingX : 0);
    }
    constexpr int kWide = 1000;  // a button not placed yet has no width to measure
    const bool standsIn = drawnByStandIn();
    const QWidget* drawn = standsIn ? standIn() : static_cast<const QWidget*>(this);
    QStyleOptionButton option = standsIn ? sheetOption(*standIn()) : styleOption();
    option.rect.setWidth(kWide);
    return kWide -
           drawn->style()->subElementRect(QStyle::SE_PushButtonContents, &option, drawn).width();
}

template <class Base>
void SelfPaintingButton<Base>::resizeEvent(QResizeEvent* e) {
    Base::resizeEvent(e);
    if (isElided(this)) {
        applyElide(this);
    }
}

template <class Base>
void SelfPaintingButton<Base>::paintEvent(QPaintEvent* e) {
    if (!paintsItself() && !hasClassLook()) {
        if constexpr (std::is_same_v<Base, QPushButton>) {
            QPushButton::paintEvent(e);
        } else {
            QPainter p(this);
            const QStyleOptionButton option = styleOption();
            this->style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
        }
        return;
    }
    QPainter p(this);
    if (drawnByStandIn()) {
        const QPushButton* s = standIn();
        const QStyleOptionButton option = sheetOption(*s);
        s->style()->drawControl(QStyle::CE_PushButton, &option, &p, s);
        return;
    }
    if (m_paint == Paint::Cell) {
        paintCell(p, *this, m_textColor.value_or(kText));
    } else if (m_paint == Paint::Link) {
        paintLink(p, *this, m_textColor.value_or(kAccent));
    } else {
        paintTick(p, *this);
    }
}

template class SelfPaintingButton<QPushButton>;
template class SelfPaintingButton<QAbstractButton>;

// Enter presses a focused cell as Space does (the kit does so for push buttons); a held key
// presses it once.
void KitCell::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!e->isAutoRepeat()) {
            click();
        }
        e->accept();
        return;
    }
    SelfPaintingButton::keyPressEvent(e);
}

}  // namespace kd::kit::detail
