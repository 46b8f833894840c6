/*
 * Swallows font news that repeats the last font's key, and lets registered handlers claim the drop
 * list before it opens; m_fontKey holds the key last passed on, and m_dropHeight caps the list
 * once set above zero.
 */
#include "kit/kit_combo.h"

#include <QAbstractItemView>
#include <QEvent>

#include "kit/registry.h"

namespace kd::kit::detail {

KitCombo::KitCombo(QWidget* parent) : QComboBox(parent), m_fontKey(font().key()) {}

bool KitCombo::event(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // The style sheet's polish sets the family every widget has already: the same font.
        const QString key = font().key();
        if (key == m_fontKey) {
            return true;
        }
        m_fontKey = key;
    }
    return QComboBox::event(e);
}

void KitCombo::showPopup() {
    const Handle h = reg().handleOf(this);
    if (h != 0) {
        EventArgs a;
        a.event = Event::ComboPopup;
        // A true result from raise keeps the list closed and skips the height cap.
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
