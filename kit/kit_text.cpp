#include "kit/kit_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "kit/class_look.h"
#include "kit/elide.h"
#include "kit/own_polish.h"

namespace kd::kit::detail {

bool KitText::hasClassLook() const {
    // A style sheet given to the text or an ancestor later polishes it as ever and draws it;
    // what the text does not draw itself (a rich text, a picture, a selectable text, a mnemonic
    // for a buddy, a frame, margins) the label draws.
    return m_look != nullptr && onlyTheAppStyleSheetReaches(*this) &&
           textFormat() == Qt::PlainText && pixmap().isNull() && buddy() == nullptr &&
           frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0 &&
           focusPolicy() == Qt::NoFocus &&
           (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ==
               0;
}

bool KitText::event(QEvent* e) {
    if (e->type() == QEvent::Polish) {
        m_look = classLook(ClassLook::Type::Text, *this);
        if (m_look != nullptr && !m_look->bareText) {
            m_look = nullptr;  // a ground, border or padding: the style sheet draws it
        }
        if (m_look != nullptr) {
            takeClassLook(*this, *m_look);
        }
    }
    return tookOwnPolish(this, e, hasClassLook()) || QLabel::event(e);
}

// As a label draws a plain text, in the colour the style sheet gives its class.
void KitText::paintEvent(QPaintEvent* e) {
    if (!hasClassLook()) {
        QLabel::paintEvent(e);
        return;
    }
    const QString& shown = text();
    if (shown.isEmpty()) {
        return;
    }
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int flags =
        QStyle::visualAlignment(direction, alignment()) | Qt::TextExpandTabs |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    QPainter p(this);
    p.setPen(m_look->palette.color(group, foregroundRole()));
    p.drawText(contentsRect(), flags, shown);
}

int KitText::wrappedWidth() const {
    const QMargins m = contentsMargins();
    const int extra = m.left() + m.right() + 2 * margin() + 2;
    int width = 0;
    for (const QString& line : text().split(QLatin1Char('\n'))) {
        width = std::max(width, fontMetrics().horizontalAdvance(line));
    }
    return std::min(width + extra, maximumWidth());
}

void KitText::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    if (isElided(this)) {
        applyElide(this);
    }
}

QSize KitText::sizeHint() const {
    if (isElided(this)) {
        // The whole text's width as the cut measures it (fractions up): a text given this
        // much shows whole (the shown cut's own hint can be narrower by a character).
        const QMargins m = contentsMargins();
        QSize s = QLabel::sizeHint();
        s.setWidth(measuredWidth(this) + m.left() + m.right() + 2 * margin());
        return s;
    }
    if (!wordWrap() || text().isEmpty()) {
        return QLabel::sizeHint();
    }
    const int width = wrappedWidth();
    return {width, heightForWidth(width)};
}

QSize KitText::minimumSizeHint() const {
    if (isElided(this)) {
        const QSize s = QLabel::minimumSizeHint();
        return {std::min(s.width(), 24), s.height()};
    }
    if (!wordWrap() || text().isEmpty() || maximumWidth() >= QWIDGETSIZE_MAX) {
        return QLabel::minimumSizeHint();
    }
    const int width = wrappedWidth();
    return {width, heightForWidth(width)};
}

}  // namespace kd::kit::detail
