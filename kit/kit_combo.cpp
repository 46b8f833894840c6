#include "kit/kit_combo.h"

#include <QAbstractItemView>

#include "kit/registry.h"

namespace kd::kit::detail {

KitCombo::KitCombo(QWidget* parent) : QComboBox(parent) {}

void KitCombo::showPopup() {
    const Handle h = reg().handleOf(this);
    if (h != 0) {
        EventArgs a;
        a.event = Event::ComboPopup;
        if (detail::raise(h, a)) {
            return;
        }
    }
    if (m_dropHeight > 0) {
        view()->setMinimumHeight(0);
        view()->setMaximumHeight(m_dropHeight);
    }
    QComboBox::showPopup();
}

}  // namespace kd::kit::detail
