#include "kit/kit_button.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>

#include <algorithm>

#include "kit/elide.h"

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

}  // namespace

void KitButton::setPaint(Paint paint) {
    m_paint = paint;
    if (paint == Paint::Tick) {
        setMinimumSize(0, 0);
        setMaximumSize(kTickSize, kTickSize);
    }
    update();
}

void KitButton::setTextColor(std::optional<QColor> color) {
    if (m_textColor != color) {
        m_textColor = color;
        update();
    }
}

bool KitButton::event(QEvent* e) {
    if (e->type() == QEvent::Polish && paintsItself()) {
        setAttribute(Qt::WA_WState_Polished);
        return true;
    }
    return QPushButton::event(e);
}

QSize KitButton::sizeHint() const {
    if (paintsItself()) {
        if (m_paint == Paint::Tick) {
            return {kTickSize, kTickSize};
        }
        const QFontMetrics fm = fontMetrics();
        return {fm.horizontalAdvance(text()) + 2 * kCellPadding +
                    (isElided(this) ? elidedExtraWidth(this) : 0),
                std::max(20, fm.height())};
    }
    QSize s = QPushButton::sizeHint();
    if (isElided(this)) {
        s.rwidth() += elidedExtraWidth(this);
    }
    return s;
}

QSize KitButton::minimumSizeHint() const {
    const QSize s = paintsItself() ? sizeHint() : QPushButton::minimumSizeHint();
    return isElided(this) ? QSize(std::min(s.width(), 24), s.height()) : s;
}

int KitButton::textRoom() const {
    if (paintsItself()) {
        return std::max(0, width() - textPadding());
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

int KitButton::textPadding() const {
    if (paintsItself()) {
        return m_paint == Paint::Cell ? 2 * kCellPadding : 0;
    }
    constexpr int kWide = 1000;  // a button not placed yet has no width to measure
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect.setWidth(kWide);
    return kWide - style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

void KitButton::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    if (isElided(this)) {
        applyElide(this);
    }
}

void KitButton::paintEvent(QPaintEvent* e) {
    if (!paintsItself()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (m_paint == Paint::Cell) {
        paintCell(p);
    } else {
        paintTick(p);
    }
}

// As the style sheet draws a cell: its checked look over its focus look, and the same text
// colour whether enabled or not (the cell rule outweighs the disabled one).
void KitButton::paintCell(QPainter& p) {
    const QRect r = rect();
    if (isChecked()) {
        p.fillRect(r, kCellChecked);
    } else if (hasFocus()) {
        p.fillRect(r, kCellFocus);
    }
    p.setPen(m_textColor.value_or(kText));
    p.drawText(r.adjusted(kCellPadding, 0, -kCellPadding, 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
               text());
}

// As the style sheet draws a tick box: a white box with a grey line, blue with the tick when
// checked; the focus shows as a blue line, or a dark one twice as wide on a checked box.
void KitButton::paintTick(QPainter& p) {
    const QRect box(0, 0, kTickSize, kTickSize);
    const bool checked = isChecked();
    const bool focus = hasFocus();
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

}  // namespace kd::kit::detail
