#include "kit/event_filter.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "kit/dynamic_property.h"
#include "kit/registry.h"

namespace kd::kit::detail {
namespace {

struct KeyPair {
    int qt;
    int code;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},    {Qt::Key_Escape, 27},  {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9}, {Qt::Key_Backspace, 8}, {Qt::Key_Delete, 46},  {Qt::Key_Space, 32},
    {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
    {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Insert, 45}, {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
};

std::int64_t packPos(QObject* watched, Handle h, const QPointF& local) {
    QPoint p = local.toPoint();
    QWidget* from = qobject_cast<QWidget*>(watched);
    QWidget* to = reg().widget(h);
    if (from != nullptr && to != nullptr && from != to) {
        p = from->mapTo(to->window(), p);
        p = to->mapFrom(to->window(), p);
    }
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(p.x())) |
           (static_cast<std::int64_t>(static_cast<std::uint32_t>(p.y())) << 32);
}

bool raiseSimple(Handle h, Event e, std::int64_t w, std::int64_t l) {
    EventArgs a;
    a.event = e;
    a.wparam = w;
    a.lparam = l;
    return raise(h, a);
}

}  // namespace

int keyCodeOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    for (const auto& k : kKeys) {
        if (k.qt == qtKey) {
            return k.code;
        }
    }
    return qtKey;
}

int qtKeyOf(int keyCode) {
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) {
        return keyCode;
    }
    if (keyCode >= 112 && keyCode <= 123) {
        return Qt::Key_F1 + (keyCode - 112);
    }
    for (const auto& k : kKeys) {
        if (k.code == keyCode) {
            return k.qt;
        }
    }
    return keyCode;
}

namespace {

// The overlays and topmost elements: a few at a time. Kept here, not as properties of their
// widgets, so that the events every element gets (a child added, a resize, a layout request)
// tell at a glance whether a widget has any, without asking every child for a property by name.
// A widget that is deleted drops out by itself (its pointer turns null).
struct Layered {
    QPointer<QWidget> widget;
    OverlayMode overlay = OverlayMode::None;
    bool sized = false;
    bool topmost = false;
};

std::vector<Layered>& layered() {
    static std::vector<Layered> entries;
    return entries;
}

Layered* layeredOf(const QWidget* w) {
    for (Layered& e : layered()) {
        if (e.widget == w) {
            return &e;
        }
    }
    return nullptr;
}

// The entry of w, made when it has none; entries of deleted widgets and plain ones go.
Layered& layeredEntry(QWidget* w) {
    std::erase_if(layered(), [](const Layered& e) {
        return e.widget.isNull() || (e.overlay == OverlayMode::None && !e.topmost);
    });
    if (Layered* e = layeredOf(w)) {
        return *e;
    }
    layered().push_back(Layered{w});
    return layered().back();
}

// Whether any live overlay (overlays == true) or topmost widget is a child of w.
bool hasLayeredChild(const QWidget* w, bool overlays) {
    for (const Layered& e : layered()) {
        if ((overlays ? e.overlay != OverlayMode::None : e.topmost) && !e.widget.isNull() &&
            e.widget->parentWidget() == w) {
            return true;
        }
    }
    return false;
}

}  // namespace

void setOverlay(QWidget* w, OverlayMode mode, bool sized) {
    Layered& e = layeredEntry(w);
    e.overlay = mode;
    e.sized = sized;
}

OverlayMode overlayOf(const QWidget* w) {
    const Layered* e = w != nullptr ? layeredOf(w) : nullptr;
    return e != nullptr ? e->overlay : OverlayMode::None;
}

void setOverlaySized(QWidget* w) {
    if (Layered* e = layeredOf(w); e != nullptr && e->overlay != OverlayMode::None) {
        e->sized = true;
    }
}

void setTopmostMark(QWidget* w, bool topmost) {
    if (topmost || layeredOf(w) != nullptr) {
        layeredEntry(w).topmost = topmost;
    }
}

bool isTopmostMark(const QWidget* w) {
    const Layered* e = w != nullptr ? layeredOf(w) : nullptr;
    return e != nullptr && e->topmost;
}

// Raises the topmost children of w unless they already are the last in stacking order.
void raiseTopmost(QWidget* w) {
    if (!hasLayeredChild(w, false)) {
        return;
    }
    std::vector<QWidget*> top;
    std::vector<QWidget*> all;
    for (QObject* o : w->children()) {
        if (o->isWidgetType()) {
            auto* c = static_cast<QWidget*>(o);
            all.push_back(c);
            if (isTopmostMark(c))
                top.push_back(c);
        }
    }
    if (top.empty() ||
        std::equal(top.begin(), top.end(), all.end() - static_cast<long>(top.size()))) {
        return;
    }
    for (QWidget* c : top) {
        c->raise();
    }
}

void fixWidth(QWidget* w, int px) {
    w->setFixedWidth(px);
    w->setProperty("kdFixedWidth", px);
}

void fixHeight(QWidget* w, int px) {
    w->setFixedHeight(px);
    w->setProperty("kdFixedHeight", px);
}

namespace {

// The style sheet sets a widget's minimum from its min-width/min-height (an edit's 20 px plus
// padding) and leaves the maximum: a fixed side would give way to the smaller natural size.
// A style sheet that caps the side itself (max-width) has the last word.
void keepFixedSize(QWidget* w) {
    const QVariant width = dynamicProperty(w, "kdFixedWidth");
    if (width.isValid() && w->maximumWidth() == width.toInt() &&
        w->minimumWidth() < width.toInt()) {
        w->setMinimumWidth(width.toInt());
    }
    const QVariant height = dynamicProperty(w, "kdFixedHeight");
    if (height.isValid() && w->maximumHeight() == height.toInt() &&
        w->minimumHeight() < height.toInt()) {
        w->setMinimumHeight(height.toInt());
    }
}

}  // namespace

std::vector<Handle>& keyScopes() {
    static std::vector<Handle> scopes;
    return scopes;
}

namespace {

// True when a is drawn above b: a lies inside b, or the branch holding a comes later in the
// stacking order of their nearest common parent than the branch holding b.
bool drawnAbove(QWidget* a, QWidget* b) {
    std::vector<QWidget*> chainA;
    for (QWidget* w = a; w != nullptr; w = w->parentWidget()) {
        chainA.push_back(w);
    }
    QWidget* fromB = b;
    for (QWidget* w = b; w != nullptr; fromB = w, w = w->parentWidget()) {
        const auto it = std::find(chainA.begin(), chainA.end(), w);
        if (it == chainA.end()) {
            continue;
        }
        if (it == chainA.begin()) {
            return false;  // b lies inside a
        }
        if (w == b) {
            return true;  // a lies inside b
        }
        QWidget* branchA = *(it - 1);
        const QObjectList& order = w->children();
        return order.indexOf(branchA) > order.indexOf(fromB);
    }
    return false;
}

}  // namespace

ElementRec* topKeyScope(QWidget* window) {
    std::vector<Handle>& scopes = keyScopes();
    std::erase_if(scopes, [](Handle h) { return !reg().isLive(h); });
    ElementRec* top = nullptr;
    for (Handle h : scopes) {
        ElementRec* r = reg().find(h);
        if (r == nullptr || r->widget->window() != window || !r->widget->isVisibleTo(window)) {
            continue;
        }
        if (top == nullptr || drawnAbove(r->widget, top->widget)) {
            top = r;
        }
    }
    return top;
}

bool pressKeyButton(QWidget* window, bool enter) {
    ElementRec* top = topKeyScope(window);
    if (top == nullptr) {
        return false;
    }
    const Handle button = enter ? top->enterButton : top->escapeButton;
    if (ElementRec* b = button != 0 ? reg().find(button) : nullptr) {
        auto* ab = qobject_cast<QAbstractButton*>(b->widget);
        if (ab != nullptr && ab->isVisibleTo(window) && ab->isEnabled()) {
            ab->click();
        }
    } else if (!enter && top->escapeAction) {
        // A copy: the action usually destroys the scope that holds it.
        const std::function<void()> action = top->escapeAction;
        action();
    }
    return true;
}

void placeOverlays(QWidget* w) {
    if (!hasLayeredChild(w, true)) {
        raiseTopmost(w);
        return;
    }
    for (QObject* o : w->children()) {
        if (!o->isWidgetType()) {
            continue;
        }
        auto* c = static_cast<QWidget*>(o);
        const Layered* e = layeredOf(c);
        if (e == nullptr || e->overlay == OverlayMode::None) {
            continue;
        }
        if (e->overlay == OverlayMode::Center) {
            QSize s = c->size();
            if (!e->sized) {
                s = c->sizeHint().expandedTo(c->minimumSize()).boundedTo(c->maximumSize());
                s = s.boundedTo(w->size());
                // Wrapped texts: as tall as the chosen width needs.
                if (c->layout() != nullptr && c->layout()->hasHeightForWidth()) {
                    s.setHeight(std::max(s.height(), c->layout()->totalHeightForWidth(s.width())));
                }
            }
            s = s.boundedTo(w->size());
            c->setGeometry((w->width() - s.width()) / 2, (w->height() - s.height()) / 2, s.width(),
                           s.height());
        } else {
            c->setGeometry(w->rect());
        }
    }
    raiseTopmost(w);
}

EventFilter* EventFilter::instance() {
    static EventFilter* f = new EventFilter();
    return f;
}

bool EventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // A centred overlay whose content changed (a panel shown, a text set) is
                // placed again at its new size.
                if (event->type() == QEvent::LayoutRequest && w->parentWidget() != nullptr &&
                    overlayOf(w) == OverlayMode::Center) {
                    placeOverlays(w->parentWidget());
                }
                placeOverlays(w);
            }
            return false;
        case QEvent::Polish:
            // The style sheet is applied while the widget handles this event: let it, then
            // restore a fixed side.
            if (auto* w = qobject_cast<QWidget*>(watched);
                w != nullptr &&
                (hasDynamicProperty(w, "kdFixedWidth") || hasDynamicProperty(w, "kdFixedHeight"))) {
                static_cast<QObject*>(w)->event(event);
                keepFixedSize(w);
                return true;
            }
            return false;
        case QEvent::StyleChange:  // sent once a new style sheet has been applied
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                keepFixedSize(w);
            }
            return false;
        case QEvent::ChildAdded: {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                raiseTopmost(w);
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusOut:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            break;  // the element's own events, below
        default:
            return false;  // paints, moves, shows: asked of every element, none of its events
    }
    const Handle h = reg().handleOf(watched);
    if (h == 0) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                return raiseSimple(h, Event::LeftButtonDown, 0,
                                   packPos(watched, h, me->position()));
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                return raiseSimple(h, Event::LeftButtonUp, 0, packPos(watched, h, me->position()));
            }
            if (me->button() == Qt::RightButton) {
                return raiseSimple(h, Event::RightButtonUp, 0, packPos(watched, h, me->position()));
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                return raiseSimple(h, Event::LeftDoubleClick, 0,
                                   packPos(watched, h, me->position()));
            }
            return false;
        }
        case QEvent::FocusOut:
            raiseSimple(h, Event::FocusLost, 0, 0);
            return false;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            const bool ctrl = ke->modifiers().testFlag(Qt::ControlModifier);
            if (raiseSimple(h, Event::KeyDown, keyCodeOf(ke->key()), ctrl ? 1 : 0)) {
                return true;
            }
            const int code = keyCodeOf(ke->key());
            // Enter on a focused button presses it, as Space does; a held key presses it once.
            // (A key reaches a button only as its receiver: a button holds no control.)
            if (code == 13) {
                auto* button = qobject_cast<QPushButton*>(watched);
                if (button != nullptr) {
                    if (!ke->isAutoRepeat()) {
                        button->click();
                    }
                    return true;
                }
            }
            // Enter and Esc that no element took have come up to the window.
            if ((code == 13 || code == 27) && !ke->isAutoRepeat()) {
                auto* w = qobject_cast<QWidget*>(watched);
                if (w != nullptr && w->isWindow() && reg().isLive(h) &&
                    pressKeyButton(w, code == 13)) {
                    return true;
                }
            }
            const QString text = ke->text();
            if (!text.isEmpty() && text.at(0).isPrint() && reg().isLive(h)) {
                const char32_t cp = text.toUcs4().value(0);
                if (raiseSimple(h, Event::CharInput, static_cast<std::int64_t>(cp), 0)) {
                    return true;
                }
            }
            return false;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(event);
            return raiseSimple(h, Event::MouseWheel, we->angleDelta().y(), 0);
        }
        default:
            return false;
    }
}

}  // namespace kd::kit::detail
