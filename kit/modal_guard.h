#pragma once
// Keeps the user inside the modal scope drawn on top of a window (a window, layer or menu over
// the page): Tab cycles inside it, and focus, keys and the pointer aimed elsewhere in that window
// are brought back or dropped. Installed once on the application.

#include <QObject>

class QWidget;

namespace kd::kit::detail {

class ModalGuard final : public QObject {
public:
    static ModalGuard* instance();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModalGuard() = default;
};

// The first shown, enabled, writable edit under root in tab order gets the focus; false when
// there is none.
bool focusFirstEdit(QWidget* root);
// Focus that lies elsewhere in the scope's window moves into the scope: to its first edit, else
// its first control that takes Tab, else the window itself.
void takeFocusInto(QWidget* scope);

}  // namespace kd::kit::detail
