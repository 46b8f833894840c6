#include "kit/tab_chain.h"

#include <QWidget>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "kit/modal_guard.h"
#include "kit/registry.h"
#include "kit/spares.h"

namespace kd::kit::detail {
namespace {

using Controls = std::unordered_set<const QWidget*>;

// A place of its own in the focus chain, which Qt's setTabOrder moves: a control that takes the
// focus and does not hand it to another (an editable combo's edit hands it to the combo).
bool holdsAPlace(const QWidget* w) {
    return w->focusPolicy() != Qt::NoFocus && w->focusProxy() == nullptr;
}

// The first control of the element's tree in element order, the element itself first; a list's
// rows are its own, and a window of its own has a chain of its own.
QWidget* firstIn(Handle h) {
    const ElementRec* r = reg().find(h);
    if (r == nullptr || r->widget->isWindow()) {
        return nullptr;
    }
    if (holdsAPlace(r->widget)) {
        return r->widget;
    }
    if (r->kind == Kind::List) {
        return nullptr;
    }
    for (const Handle child : r->children) {
        if (QWidget* w = firstIn(child)) {
            return w;
        }
    }
    return nullptr;
}

// The first control that stands after the element's tree: in the trees of the elements after
// it, then after its parent's, and so on up. Nullptr when none does.
QWidget* firstAfter(Handle h) {
    for (const ElementRec* r = reg().find(h); r != nullptr && r->parent != 0;) {
        const ElementRec* p = reg().find(r->parent);
        if (p == nullptr) {
            break;
        }
        auto at = std::find(p->children.begin(), p->children.end(), r->handle);
        if (at != p->children.end()) {
            for (++at; at != p->children.end(); ++at) {
                if (QWidget* w = firstIn(*at)) {
                    return w;
                }
            }
        }
        r = p;
    }
    return nullptr;
}

// The control the chain holds just before `next` (nullptr: at the end of the window's chain),
// passing over the tree's own. Nullptr when none comes before.
QWidget* placeBefore(QWidget* next, QWidget* window, const Controls& tree) {
    QWidget* from = next != nullptr ? next : window;
    for (QWidget* w = from->previousInFocusChain(); w != from && w != window;
         w = w->previousInFocusChain()) {
        if (holdsAPlace(w) && !tree.contains(w)) {
            return w;
        }
    }
    return nullptr;
}

// The controls of the tree under root (root too), and the same in the chain's order. Not the
// copies waiting in it: each takes its place when a load adopts it.
struct TreeControls {
    Controls all;
    std::vector<QWidget*> order;
};
TreeControls controlsOf(QWidget* root) {
    TreeControls tree;
    if (holdsAPlace(root)) {
        tree.all.insert(root);
    }
    forEachWidgetBelow(root, [&tree](QWidget* w) {
        if (holdsAPlace(w)) {
            tree.all.insert(w);
        }
    });
    if (tree.all.empty()) {
        return tree;
    }
    QWidget* w = root;
    do {
        if (tree.all.contains(w)) {
            tree.order.push_back(w);
        }
        w = w->nextInFocusChain();
    } while (w != root && tree.order.size() < tree.all.size());
    return tree;
}

// Chains the controls one after another, the first right after `at`.
void chainInOrder(QWidget* at, const std::vector<QWidget*>& controls) {
    for (QWidget* control : controls) {
        at = chainAfter(at, control);
    }
}

}  // namespace

void chainWhereItStands(Handle rootHandle) {
    const ElementRec* r = reg().find(rootHandle);
    if (r == nullptr || r->parent == 0 || r->widget->isWindow()) {
        return;
    }
    QWidget* root = r->widget;
    QWidget* window = root->window();
    // Among themselves the tree's controls keep their order: made in element order, a list's
    // rows chained by the list.
    const TreeControls controls = controlsOf(root);
    const Controls& tree = controls.all;
    const std::vector<QWidget*>& order = controls.order;
    if (tree.empty()) {
        return;
    }
    if (QWidget* at = placeBefore(firstAfter(rootHandle), window, tree)) {
        chainInOrder(at, order);
        return;
    }
    // Nothing before it takes the focus: it goes right after the window, the head of the chain
    // (where a walk through the tab order starts). Qt chains a control only after one that takes
    // the focus, and the chain is a ring: after the last control is before the first one.
    if (window->focusProxy() != nullptr) {
        return;
    }
    const Qt::FocusPolicy policy = window->focusPolicy();
    window->setFocusPolicy(Qt::TabFocus);
    chainInOrder(window, order);
    window->setFocusPolicy(policy);
}

}  // namespace kd::kit::detail

namespace kd::kit {

void tabAfter(Handle element, Handle previous) {
    QWidget* w = detail::reg().widget(element);
    QWidget* before = detail::reg().widget(previous);
    if (w == nullptr || before == nullptr || w->window() != before->window()) {
        return;
    }
    const std::vector<QWidget*> last = detail::controlsOf(before).order;
    if (last.empty()) {
        return;
    }
    detail::chainInOrder(last.back(), detail::controlsOf(w).order);
}

}  // namespace kd::kit
