#include "kit/modal_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <vector>

#include "kit/event_filter.h"
#include "kit/registry.h"

namespace kd::kit::detail {
namespace {

bool inside(const QWidget* scope, const QWidget* w) {
    return w == scope || scope->isAncestorOf(w);
}

bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->focusProxy() == nullptr &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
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

void focusNextInside(QWidget* scope, bool forward) {
    const std::vector<QWidget*> order = tabOrder(scope);
    if (order.empty()) {
        return;
    }
    const QWidget* current = QApplication::focusWidget();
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
    order[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

void takeFocusInto(QWidget* scope) {
    QWidget* focus = QApplication::focusWidget();
    if (g_moving || (focus != nullptr && inside(scope, focus))) {
        return;
    }
    g_moving = true;
    if (!focusFirstEdit(scope)) {
        const std::vector<QWidget*> order = tabOrder(scope);
        if (!order.empty()) {
            order.front()->setFocus(Qt::OtherFocusReason);
        } else if (focus != nullptr && focus->window() == scope->window()) {
            // Nothing in the scope takes focus: keys then go to the window, where Enter and Esc
            // reach the scope's buttons.
            focus->clearFocus();
        }
    }
    g_moving = false;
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
    QWidget* window = w->window();
    QWidget* scope = modalScopeOf(window);
    if (scope == nullptr) {
        return false;
    }
    const bool within = inside(scope, w);
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (tab && plain && !(within && keepsTab(w))) {
            const bool back =
                key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            focusNextInside(scope, !back);
            return true;
        }
        if (within || w == window) {
            return false;  // the window's own Enter and Esc go to the scope's buttons
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
             key->key() == Qt::Key_Escape) &&
            !key->isAutoRepeat()) {
            pressKeyButton(window, key->key() != Qt::Key_Escape);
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
