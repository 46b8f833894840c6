#pragma once
// Widgets that paint themselves in the looks the style sheet gives their class are never
// polished by it: working out a widget's style rules is most of what making one costs.

#include <QEvent>
#include <QWidget>

namespace kd::kit::detail {

// True when `e` is the polish of a widget that paints itself: it is taken as done, and the
// widget's event handler returns without passing it on to the style.
inline bool tookOwnPolish(QWidget* w, QEvent* e, bool paintsItself) {
    if (e->type() != QEvent::Polish || !paintsItself) {
        return false;
    }
    w->setAttribute(Qt::WA_WState_Polished);
    return true;
}

}  // namespace kd::kit::detail
