#include "kit/kit_text.h"

#include <algorithm>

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

QSize KitText::sizeHint() const {
    if (!wordWrap() || text().isEmpty()) {
        return QLabel::sizeHint();
    }
    const int width = wrappedWidth();
    return {width, heightForWidth(width)};
}

QSize KitText::minimumSizeHint() const {
    if (!wordWrap() || text().isEmpty() || maximumWidth() >= QWIDGETSIZE_MAX) {
        return QLabel::minimumSizeHint();
    }
    const int width = wrappedWidth();
    return {width, heightForWidth(width)};
}

}  // namespace kd::kit::detail
