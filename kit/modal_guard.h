#pragma once
// Keeps the user inside the modal scope drawn on top of a window (a window, layer or menu over
// the page): Tab cycles inside it, and focus, keys and the pointer aimed elsewhere in that window
// are brought back or dropped. Installed once on the application. Also decides where the focus
// goes when a scope opens and when the control holding it goes away.

#include <QObject>

#include "kit/focus_anchor.h"

class QWidget;

namespace kd::kit::detail {

class ModalGuard final : public QObject {
public:
    static ModalGuard* instance();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModalGuard() = default;
};

// Whether Tab stops at w: shown within its window, enabled, taking the focus by Tab itself.
bool takesTab(const QWidget* w);
// The control holding the window's focus, also while the window is not the active one.
QWidget* focusOf(QWidget* window);

// The first shown, enabled, writable edit under root in tab order gets the focus; false when
// there is none.
bool focusFirstEdit(QWidget* root);
// Where a window or layer opening puts the focus, and where it rests in a page: the first
// writable edit under root (typing lands as text), else its first field (combo, check, radio,
// list), else its first control (a question: its close button), a scroll view last (what it
// holds comes first). Controls inside `leaving` (may be nullptr) are passed over. Nullptr when
// nothing under root takes Tab.
QWidget* firstStop(QWidget* root, QWidget* leaving = nullptr);
// Focus that lies elsewhere in the scope's window moves into the scope, to its first stop. A
// scope with nothing to focus (the loading layer) leaves the focus where it is: keys stop at
// the scope all the same.
void takeFocusInto(QWidget* scope);
// The control holding the focus lies inside `leaving`, which is about to be hidden or destroyed:
// the focus is let go first, so that it does not wander along the window's focus chain.
// True when it was held there.
bool releaseFocusFrom(QWidget* leaving);
// After `leaving` (which held the focus; nullptr: nothing to pass over) has gone: the focus goes
// back to `opener` (the control that had it when the scope opened; may be none; a row's control
// is its record's, or the list when the record has gone) when it can still take it, else to the
// first stop of the modal scope on top, else to the first field or list of the focus home.
void focusAfterLeaving(QWidget* window, QWidget* leaving, const FocusAnchor& opener);
// The element whose first field or list takes the focus when nothing else claims it (the page's
// body); the newest shown one of a window counts.
void addFocusHome(QWidget* home);
// The focus the program gives: an edit's caret goes to the end of its text, where the user
// goes on typing.
void giveFocus(QWidget* w);
// Moves the focus to w for that reason (Tab, or given by the program), and scrolls it into
// sight inside its scroll view.
void focusAsTab(QWidget* w, Qt::FocusReason reason);
// The nearest scroll view around w scrolls (as little as it can) until w shows whole.
void scrollIntoSight(QWidget* w);
// Puts w right after `after` in its window's focus chain, so that Tab goes from one to the
// other; gives what the next control goes after. Qt moves only controls that take the focus: w
// stays where it is when `after` (nullptr: none) takes none, and is passed over when it takes
// none itself.
QWidget* chainAfter(QWidget* after, QWidget* w);

}  // namespace kd::kit::detail
