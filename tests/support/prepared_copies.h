#pragma once
// The prepared copies waiting in a container that keeps them: hidden widgets no handle names.

#include <QWidget>

#include <algorithm>
#include <vector>

#include "kit/kit.h"
#include "kit/registry.h"

namespace kd::testing {

inline std::vector<QWidget*> preparedCopiesIn(kit::Handle container) {
    std::vector<QWidget*> copies;
    for (QObject* o : kit::detail::reg().widget(container)->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && w->isHidden() && kit::detail::reg().handleOf(w) == 0) {
            copies.push_back(w);
        }
    }
    return copies;
}

// The element's widget is one of the copies.
inline bool adoptedFrom(const std::vector<QWidget*>& copies, kit::Handle root) {
    return std::find(copies.begin(), copies.end(), kit::detail::reg().widget(root)) != copies.end();
}

}  // namespace kd::testing
