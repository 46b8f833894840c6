#include "kit/kit_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "kit/elide.h"

namespace kd::kit::detail {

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
