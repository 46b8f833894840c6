#include "kit/kit_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <algorithm>

#include "kit/elide.h"

namespace kd::kit::detail {

QSize KitButton::sizeHint() const {
    QSize s = QPushButton::sizeHint();
    if (isElided(this)) {
        s.rwidth() += elidedExtraWidth(this);
    }
    return s;
}

QSize KitButton::minimumSizeHint() const {
    const QSize s = QPushButton::minimumSizeHint();
    return isElided(this) ? QSize(std::min(s.width(), 24), s.height()) : s;
}

int KitButton::textRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
}

int KitButton::textPadding() const {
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
    if (m_light == 0 || !styleSheet().isEmpty()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = rect();
    if (m_light == 1) {
        if (isChecked()) {
            p.fillRect(r, QColor(0xDC, 0xE7, 0xFD));
        }
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        const QRect tr = r.adjusted(5, 0, -5, 0);
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, tr.width()));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(r.x() + (r.width() - 14) / 2.0 + 0.5, r.y() + (r.height() - 14) / 2.0 + 0.5,
                     13, 13);
    if (isChecked()) {
        p.setPen(QColor(0x2F, 0x6F, 0xED));
        p.setBrush(QColor(0x2F, 0x6F, 0xED));
        p.drawRoundedRect(box, 3, 3);
        QPainterPath tick;
        tick.moveTo(box.left() + 3, box.center().y());
        tick.lineTo(box.left() + 5.5, box.bottom() - 3.5);
        tick.lineTo(box.right() - 3, box.top() + 3.5);
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QColor(0xC7, 0xCD, 0xD6));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 3, 3);
    }
}

}  // namespace kd::kit::detail
