#include "kit/modal_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <vector>

#include "kit/event_filter.h"
#include "kit/kit_button.h"
#include "kit/list_box.h"
#include "kit/registry.h"

namespace kd::kit::detail {
namespace {

bool inside(const QWidget* scope, const QWidget* w) {
    return w == scope || scope->isAncestorOf(w);
}

bool isWritableEdit(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        return !e->isReadOnly();
    }
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        return !e->isReadOnly();
    }
    if (const auto* e = qobject_cast<const QTextEdit*>(w)) {
        return !e->isReadOnly();
    }
    return false;
}

// A control the user fills in or chooses from (an edit, combo, check, radio or list), not a
// button that acts nor a scroll view that only holds others.
bool isField(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) == nullptr &&
           dynamic_cast<const ButtonLook*>(w) == nullptr &&
           qobject_cast<const QScrollArea*>(w) == nullptr;
}

// The first control under root that Tab visits, in tab order, for which `stop` holds; every
// one visited goes to `visit` first. Nullptr when none.
QWidget* walkTabOrder(QWidget* root, const std::function<bool(QWidget*)>& stop,
                      const std::function<void(QWidget*)>& visit = {}) {
    QWidget* window = root->window();
    QWidget* w = window;
    do {
        // Its own flags first: the walk passes every control of the window, the hidden ones
        // (spare pages) too, and only a few lie under root.
        if (w != root && takesTab(w) && inside(root, w)) {
            if (visit) {
                visit(w);
            }
            if (stop && stop(w)) {
                return w;
            }
        }
        w = w->nextInFocusChain();
    } while (w != nullptr && w != window);
    return nullptr;
}

// The controls under root that Tab visits, in tab order.
std::vector<QWidget*> tabOrder(QWidget* root) {
    std::vector<QWidget*> order;
    walkTabOrder(root, {}, [&order](QWidget* w) { order.push_back(w); });
    return order;
}

// The modal scope on top of the window, or nullptr when the top scope is not modal.
QWidget* modalScopeOf(QWidget* window) {
    ElementRec* top = topKeyScope(window);
    return top != nullptr && top->modal ? top->widget : nullptr;
}

// The next (previous) control in the window's focus chain from `from` that Tab stops at inside
// scope, passing over the controls inside `pass` (may be nullptr); nullptr when none.
QWidget* chainNeighbour(QWidget* from, bool forward, const QWidget* scope, const QWidget* pass) {
    QWidget* w = from;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == nullptr || w == from) {
            return nullptr;
        }
        if (w != scope && w->window() == from->window() && inside(scope, w) &&
            (pass == nullptr || !inside(pass, w)) && takesTab(w)) {
            return w;
        }
    }
}

// Where Tab from `focus` goes when it moves into, through or out of a list's rows; nullptr when
// the move touches no rows. Only the rows in sight are built and chained: Tab walks every row of
// the page all the same, top to bottom, and enters them at the first row (Shift+Tab: the last).
QWidget* rowTabTarget(QWidget* focus, bool forward, const QWidget* scope) {
    if (KitListBox* list = KitListBox::ofRowControl(focus)) {
        if (QWidget* next = list->nextRowStop(focus, forward)) {
            return next;
        }
        return chainNeighbour(focus, forward, scope, list->viewport());
    }
    QWidget* next = chainNeighbour(focus, forward, scope, nullptr);
    if (KitListBox* list = next != nullptr ? KitListBox::ofRowControl(next) : nullptr) {
        return list->edgeRowStop(forward);
    }
    return nullptr;
}

void focusNextInside(QWidget* scope, bool forward) {
    QWidget* current = QApplication::focusWidget();
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (current != nullptr && inside(scope, current)) {
        if (QWidget* stop = rowTabTarget(current, forward, scope)) {
            focusAsTab(stop, reason);
            return;
        }
    }
    const std::vector<QWidget*> order = tabOrder(scope);
    if (order.empty()) {
        return;
    }
    std::size_t at = order.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] == current) {
            at = k;
        }
    }
    std::size_t next = 0;
    if (at == order.size()) {
        next = forward ? 0 : order.size() - 1;
    } else if (forward) {
        next = (at + 1) % order.size();
    } else {
        next = (at + order.size() - 1) % order.size();
    }
    focusAsTab(order[next], reason);
}

// A multi-line edit that keeps Tab for itself (code) takes it as a character.
bool keepsTab(const QWidget* w) {
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        return !e->tabChangesFocus() && !e->isReadOnly();
    }
    if (const auto* e = qobject_cast<const QTextEdit*>(w)) {
        return !e->tabChangesFocus() && !e->isReadOnly();
    }
    return false;
}

bool g_moving = false;  // a focus change of ours is under way

}  // namespace

// Shown within its window: a page built before its window is first shown has its stops too.
bool takesTab(const QWidget* w) {
    return w->isVisibleTo(w->window()) && w->isEnabled() && w->focusProxy() == nullptr &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget* focusOf(QWidget* window) {
    QWidget* app = QApplication::focusWidget();
    if (app != nullptr && app->window() == window) {
        return app;
    }
    return window->focusWidget();
}

ModalGuard* ModalGuard::instance() {
    static ModalGuard* guard = new ModalGuard();
    return guard;
}

bool focusFirstEdit(QWidget* root) {
    // A page opening asks this of a window full of controls: the walk ends at the first edit.
    QWidget* edit = walkTabOrder(root, [](QWidget* w) { return isWritableEdit(w); });
    if (edit == nullptr) {
        return false;
    }
    focusAsTab(edit, Qt::OtherFocusReason);
    return true;
}

void giveFocus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w); e != nullptr && !e->isReadOnly()) {
        e->end(false);
    }
}

QWidget* firstStop(QWidget* root, QWidget* leaving) {
    QWidget* field = nullptr;
    QWidget* control = nullptr;  // not a scroll view: what it holds comes first
    QWidget* view = nullptr;
    QWidget* edit = walkTabOrder(root, [&](QWidget* w) {
        if (leaving != nullptr && inside(leaving, w)) {
            return false;
        }
        if (isWritableEdit(w)) {
            return true;
        }
        if (field == nullptr && isField(w)) {
            field = w;
        }
        QWidget*& first = qobject_cast<QScrollArea*>(w) != nullptr ? view : control;
        if (first == nullptr) {
            first = w;
        }
        return false;
    });
    for (QWidget* stop : {edit, field, control, view}) {
        if (stop != nullptr) {
            return stop;
        }
    }
    return nullptr;
}

void takeFocusInto(QWidget* scope) {
    QWidget* focus = focusOf(scope->window());
    if (g_moving || (focus != nullptr && inside(scope, focus))) {
        return;
    }
    g_moving = true;
    if (QWidget* stop = firstStop(scope)) {
        focusAsTab(stop, Qt::OtherFocusReason);
    }
    g_moving = false;
}

void focusAsTab(QWidget* w, Qt::FocusReason reason) {
    if (reason == Qt::OtherFocusReason) {
        giveFocus(w);
    } else {
        w->setFocus(reason);
    }
    scrollIntoSight(w);
}

void scrollIntoSight(QWidget* w) {
    if (KitListBox* list = KitListBox::ofRowControl(w)) {
        list->bringIntoSight(w);
    }
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(w)) {
            continue;
        }
        // Places laid out but not yet applied (a menu built a moment ago) would aim wrong: the
        // boxes from the scroll view's content down to the element are placed first.
        std::vector<QWidget*> boxes;
        for (QWidget* box = w->parentWidget(); box != area->viewport(); box = box->parentWidget()) {
            boxes.push_back(box);
        }
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
            if (QLayout* layout = (*box)->layout()) {
                layout->activate();
            }
        }
        area->ensureWidgetVisible(w, 0, 0);
        return;
    }
}

QWidget* chainAfter(QWidget* after, QWidget* w) {
    if (w->focusPolicy() == Qt::NoFocus) {
        return after;
    }
    if (after != nullptr && after->focusPolicy() != Qt::NoFocus) {
        QWidget::setTabOrder(after, w);
    }
    return w;
}

namespace {

std::vector<QPointer<QWidget>>& focusHomes() {
    static std::vector<QPointer<QWidget>> homes;
    return homes;
}

// Where the focus rests when no window or layer claims it: the newest shown home's first stop.
QWidget* homeStop(QWidget* window, QWidget* leaving) {
    std::erase_if(focusHomes(), [](const QPointer<QWidget>& h) { return h.isNull(); });
    const auto& homes = focusHomes();
    for (auto it = homes.rbegin(); it != homes.rend(); ++it) {
        QWidget* home = *it;
        if (home->window() != window || !home->isVisibleTo(window) ||
            (leaving != nullptr && inside(leaving, home))) {
            continue;
        }
        if (QWidget* stop = firstStop(home, leaving)) {
            return stop;
        }
    }
    return nullptr;
}

}  // namespace

void addFocusHome(QWidget* home) {
    focusHomes().emplace_back(home);
}

bool releaseFocusFrom(QWidget* leaving) {
    QWidget* focus = focusOf(leaving->window());
    if (focus == nullptr || !inside(leaving, focus)) {
        return false;
    }
    focus->clearFocus();
    return true;
}

void focusAfterLeaving(QWidget* window, QWidget* leaving, const FocusAnchor& opener) {
    const auto shownThere = [&](QWidget* w) {
        return w != nullptr && w->window() == window &&
               (leaving == nullptr || !inside(leaving, w)) && w->isVisibleTo(window);
    };
    const auto canTake = [&](QWidget* w) { return shownThere(w) && takesTab(w); };
    QWidget* scope = modalScopeOf(window);
    QWidget* scopeStop = scope != nullptr ? firstStop(scope) : nullptr;
    // A scope with nothing to focus (the loading layer) holds keys, not the focus.
    QWidget* holder = anchorHolder(opener);
    if (shownThere(holder) && (scopeStop == nullptr || inside(scope, holder))) {
        // Only now: a row's control is found again by scrolling its record into sight.
        if (QWidget* control = anchoredControl(opener); canTake(control)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (canTake(scopeStop)) {
        focusAsTab(scopeStop, Qt::OtherFocusReason);
        return;
    }
    if (QWidget* home = homeStop(window, leaving)) {
        focusAsTab(home, Qt::OtherFocusReason);
    }
}

bool ModalGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::FocusIn:
            break;
        default:
            return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) {
        return false;
    }
    // A control Tab reaches inside a scroll view (a long side menu, a long form) comes into
    // sight: the scroll view is not told when the Tab began outside it.
    if (type == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            scrollIntoSight(w);
        }
    }
    QWidget* window = w->window();
    QWidget* scope = modalScopeOf(window);
    const auto* key = type == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool tab = key != nullptr &&
                     (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                     (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    const bool back =
        tab && (key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier));
    if (scope == nullptr) {
        // The window's own chain, but where Tab meets a list's rows.
        if (tab && w == QApplication::focusWidget() && !keepsTab(w)) {
            if (QWidget* stop = rowTabTarget(w, !back, window)) {
                focusAsTab(stop, back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }
    const bool within = inside(scope, w);
    if (key != nullptr) {
        if (tab && !(within && keepsTab(w))) {
            focusNextInside(scope, !back);
            return true;
        }
        // Keys of the scope's own controls pass up through its parents to the window, where
        // Enter and Esc go to the scope's buttons.
        if (within || w == window || w->isAncestorOf(scope)) {
            return false;
        }
        // A key aimed at a control behind the scope acts on nothing there: Esc still closes
        // the scope, Enter confirms nothing the user could not see.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            pressKeyButton(window, false);
        }
        takeFocusInto(scope);
        return true;
    }
    if (within) {
        return false;
    }
    if (type == QEvent::FocusIn) {
        takeFocusInto(scope);
        return false;
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        return w != window;
    }
    return true;  // the pointer outside the scope reaches nothing
}

}  // namespace kd::kit::detail
