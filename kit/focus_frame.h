#pragma once
// The focus mark of a list or scroll view: a frame drawn over its edge while it has the focus.
// A border of its own would narrow its viewport and move every row as the focus comes and goes.

#include <QObject>

class QAbstractScrollArea;

namespace kd::kit::detail {

// Gives the view its focus frame (once).
void addFocusFrame(QAbstractScrollArea* view);

}  // namespace kd::kit::detail
