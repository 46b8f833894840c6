// The element functions of kit.h: layouts, names, events, properties and every element kind.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include <deque>

#include "kit/builder.h"
#include "kit/event_filter.h"
#include "kit/guard.h"
#include "kit/kit.h"
#include "kit/kit_button.h"
#include "kit/kit_combo.h"
#include "kit/kit_highlighter.h"
#include "kit/kit_picture.h"
#include "kit/list_box.h"
#include "kit/modal_guard.h"
#include "kit/registry.h"
#include "kit/silent.h"
#include "kit/spares.h"
#include "kit/tab_chain.h"

namespace kd::kit {

using detail::ElementRec;
using detail::Kind;
using detail::qs;
using detail::rec;
using detail::reg;
using detail::ss;

namespace {

// sendInput clears this before it delivers a synthetic event and returns it afterwards, so a kit
// handler reached during that delivery can report that it handled the input.
bool g_lastHandled = false;  // set by raise(): lets sendInput report "handled"
// True only while sendInput delivers a KeyDown with its Ctrl bit set, so isCtrlDown sees a Ctrl
// that the real keyboard state lacks.
bool g_simulatedCtrl = false;
// When set, messageBox passes title and text here and opens no dialog.
std::function<void(std::string_view, std::string_view)> g_messageHook;

// Watches one window for its first paint, then hands fn to the loop and goes.
class FirstPaintWatch final : public QObject {
public:
    // The watch is parented to the window, so it goes with the window even if the window is never
    // painted.
    FirstPaintWatch(QWidget* window, std::function<void()> fn)
        : QObject(window), m_fn(std::move(fn)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_fn) {
            // The filter is removed at the first paint, so the routine is handed on only once.
            watched->removeEventFilter(this);
            // Queued: the rest of the window is painted first.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [fn = std::move(m_fn)] { detail::guarded("a first-paint routine", fn); },
                Qt::QueuedConnection);
            // Deleted later, not here: the object is still inside its own eventFilter call.
            deleteLater();
        }
        // The paint always goes on to the window.
        return false;
    }

private:
    std::function<void()> m_fn;
};

// A null document or a parent handle that is no longer live builds nothing and gives 0.
Handle buildFrom(const std::shared_ptr<const detail::LayoutDoc>& doc, Handle parent) {
    if (!doc) {
        return 0;
    }
    if (parent != 0 && !reg().isLive(parent)) {
        return 0;
    }
    // Only an element with a parent can adopt a prepared copy; a top-level window is always built
    // afresh.
    if (parent != 0) {
        if (const Handle h = detail::adoptSpare(doc, parent)) {
            detail::chainWhereItStands(h);
            detail::noteLoad(doc, parent);
            return h;
        }
    }
    const detail::Node* content = detail::contentOf(*doc);
    // A layout whose <layout> holds only template items has nothing to build.
    if (content == nullptr) {
        return 0;
    }
    // Names are registered in the table named after the document, and relative paths resolve
    // against its folder.
    detail::BuildContext ctx;
    ctx.table = doc->name;
    ctx.baseDir = doc->baseDir;
    ctx.doc = doc;
    const Handle h = detail::buildElement(*content, parent, ctx);
    if (h != 0 && parent == 0) {
        if (QWidget* w = reg().widget(h)) {
            // A top-level window is deleted when it is closed.
            w->setAttribute(Qt::WA_DeleteOnClose, true);
        }
    }
    if (h != 0) {
        // Both the adopted and the freshly built element are chained and noted the same way.
        detail::chainWhereItStands(h);
        detail::noteLoad(doc, parent);
    }
    return h;
}

// The layout's style plus the kit's own settings, the latter under a selector that matches only
// this widget (a bare declaration would also reach every child).
QString composeStyle(const ElementRec& r) {
    QString css = r.baseStyle;
    // A style with no braces is taken as bare declarations and wrapped as "* { … }", so "color:
    // red" becomes "* { color: red }" and reaches the widget and all its children.
    if (!css.isEmpty() && !css.contains(QLatin1Char('{'))) {
        css = QStringLiteral("* { %1 }").arg(css);
    }
    QString own;
    // Extra style with braces is appended as whole rules; without braces it joins the declarations
    // meant for this widget alone.
    if (r.extraStyle.contains(QLatin1Char('{'))) {
        css += QLatin1Char('\n') + r.extraStyle;
    } else if (!r.extraStyle.isEmpty()) {
        own += r.extraStyle + QLatin1Char(';');
    }
    if (r.textColor) {
        const std::uint32_t c = *r.textColor;
        // The colour is ARGB, and an alpha of 0 counts as opaque. For example, 0x80FF0000 gives
        // rgba(255, 0, 0, 128), and 0x00336699 gives rgba(51, 102, 153, 255).
        int a = static_cast<int>((c >> 24) & 0xFF);
        if (a == 0)
            a = 255;
        own += QStringLiteral("color: rgba(%1, %2, %3, %4);")
                   .arg((c >> 16) & 0xFF)
                   .arg((c >> 8) & 0xFF)
                   .arg(c & 0xFF)
                   .arg(a);
    }
    own += r.borderStyle;
    if (r.transparent)
        own += QStringLiteral("background: transparent;");
    if (!own.isEmpty()) {
        // The handle is set as a property so the selector matches this widget only. For example,
        // handle 42 gives *[kdH="42"] { … }.
        r.widget->setProperty("kdH", QString::number(r.handle));
        css += QStringLiteral("\n*[kdH=\"%1\"] { %2 }").arg(r.handle).arg(own);
    }
    return css;
}

QWidget* mouseTarget(const ElementRec& r) {
    // A scroll area takes mouse events on its viewport, not on the frame.
    if (auto* sa = qobject_cast<QAbstractScrollArea*>(r.widget)) {
        return sa->viewport();
    }
    return r.widget;
}

bool managedByLayout(QWidget* w) {
    QWidget* p = w->parentWidget();
    // The widget counts as placed by a layout only when its parent's layout actually holds it, not
    // merely when the parent has a layout.
    return p != nullptr && p->layout() != nullptr && p->layout()->indexOf(w) >= 0;
}

QAbstractScrollArea* scrollAreaOf(const ElementRec& r) {
    // For a combo box, this is the view of its drop list.
    if (auto* c = qobject_cast<QComboBox*>(r.widget)) {
        return c->view();
    }
    return qobject_cast<QAbstractScrollArea*>(r.widget);
}

}  // namespace

namespace detail {

bool raise(Handle h, EventArgs args) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return false;
    }
    // The handlers are collected as shared pointers before any runs. A handler that adds or
    // removes handlers, or destroys the element, leaves this round's list and the callables
    // themselves intact.
    std::vector<std::shared_ptr<Handler>> message;
    std::vector<std::shared_ptr<Handler>> own;
    for (const HandlerEntry& e : r->handlers) {
        // An ElementMessage handler receives every event except ElementMessage itself; a raised
        // ElementMessage reaches those handlers as their own event.
        if (e.event == Event::ElementMessage && args.event != Event::ElementMessage) {
            message.push_back(e.fn);
        } else if (e.event == args.event) {
            own.push_back(e.fn);
        }
    }
    if (message.empty() && own.empty()) {
        return false;
    }
    args.element = h;
    if (!message.empty()) {
        // Message handlers get the event's number in message and run in the order they were added.
        // The first one that sets handled ends the dispatch, and if one destroys the element, the
        // rest are skipped and true is returned.
        EventArgs m = args;
        m.event = Event::ElementMessage;
        m.message = static_cast<int>(args.event);
        for (const auto& fn : message) {
            guarded("an element's message handler", [&] { (*fn)(m); });
            if (m.handled) {
                g_lastHandled = true;
                return true;
            }
            if (!reg().isLive(h)) {
                return true;
            }
        }
    }
    // The element's own handlers run the same way, after all message handlers have declined.
    args.message = static_cast<int>(args.event);
    for (const auto& fn : own) {
        guarded("an event handler", [&] { (*fn)(args); });
        if (args.handled) {
            g_lastHandled = true;
            return true;
        }
        if (!reg().isLive(h)) {
            return true;
        }
    }
    // False only when handlers ran and none set handled, and the element still lives.
    return false;
}

void applyStyle(ElementRec& r) {
    // A list cell painting itself takes a colour of its own as it is: a style sheet of its own
    // would have the style sheet work out its rules and draw it.
    auto* button = dynamic_cast<ButtonLook*>(r.widget);
    // A ButtonLook that paints itself, and whose only setting is a text colour, gets the colour
    // directly and has no style sheet at all. Any other setting sends it through the composed
    // style sheet like every element.
    if (button != nullptr && button->paint() != ButtonLook::Paint::Style) {
        const bool onlyColour = r.baseStyle.isEmpty() && r.extraStyle.isEmpty() &&
                                r.borderStyle.isEmpty() && !r.transparent;
        std::optional<QColor> colour;
        if (onlyColour && r.textColor) {
            const std::uint32_t c = *r.textColor;
            const int a = static_cast<int>((c >> 24) & 0xFF);
            colour = QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                            static_cast<int>(c & 0xFF), a == 0 ? 255 : a);
        }
        button->setTextColor(colour);
        if (onlyColour) {
            if (!r.widget->styleSheet().isEmpty()) {
                r.widget->setStyleSheet(QString());
            }
            return;
        }
    }
    const QString css = composeStyle(r);
    // Set only when it changes, since setting a style sheet makes the widget work out its rules
    // again.
    if (r.widget->styleSheet() != css) {
        r.widget->setStyleSheet(css);
    }
}

}  // namespace detail

// --- layouts and names -------------------------------------------------------------------

Handle loadLayout(const std::string& filePath, Handle parent) {
    // A file that fails to load gives a null document, and so handle 0.
    return buildFrom(detail::layoutFile(qs(filePath)), parent);
}

Handle loadLayoutFromText(std::string_view utf8Xml, Handle parent) {
    return buildFrom(detail::layoutText(utf8Xml), parent);
}

namespace {

MissHook& missHook() {
    // A function-local static, so the hook exists before first use in any order of start-up.
    static MissHook hook;
    return hook;
}

}  // namespace

MissHook setMissHook(MissHook hook) {
    // Returns the previous hook, so a caller can put it back later.
    return std::exchange(missHook(), std::move(hook));
}

namespace detail {

void reportMiss(std::string_view what) {
    // A copy: the hook may replace itself.
    if (const MissHook hook = missHook()) {
        hook(what);
    }
}

}  // namespace detail

Handle byName(std::string_view path) {
    // byName and byNameUnder report a miss through the hook; findByName and findByNameUnder look
    // up the same way without reporting.
    const Handle h = reg().byName(path);
    if (h == 0) {
        detail::reportMiss("no element " + std::string(path));
    }
    return h;
}

Handle byNameUnder(Handle root, std::string_view path) {
    const Handle h = reg().byNameUnder(root, path);
    if (h == 0) {
        detail::reportMiss("no element " + std::string(path) + " under " + std::to_string(root));
    }
    return h;
}

Handle findByName(std::string_view path) {
    return reg().byName(path);
}

Handle findByNameUnder(Handle root, std::string_view path) {
    return reg().byNameUnder(root, path);
}

bool isLive(Handle h) {
    return reg().isLive(h);
}

// --- events and properties -------------------------------------------------------------------

void onEvent(Handle h, Event e, Handler handler) {
    // An empty handler is ignored. The handler is stored behind a shared pointer so that raise can
    // keep it alive while it runs.
    if (ElementRec* r = rec(h); r != nullptr && handler) {
        r->handlers.push_back({e, std::make_shared<Handler>(std::move(handler))});
    }
}

void setProperty(Handle h, std::string_view name, std::string_view value) {
    if (ElementRec* r = rec(h)) {
        // Setting a name again overwrites it. An unset name reads back as the empty string, the
        // same as one set to empty.
        r->props[std::string(name)] = std::string(value);
    }
}

std::string property(Handle h, std::string_view name) {
    if (ElementRec* r = rec(h)) {
        auto it = r->props.find(name);
        if (it != r->props.end()) {
            return it->second;
        }
    }
    return {};
}

// --- elements ----------------------------------------------------------------------------------

void destroy(Handle h) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return;
    }
    QWidget* w = r->widget;
    QWidget* p = w->parentWidget();
    // The opener is copied first, because the record is removed from the registry before it is
    // needed.
    const detail::FocusAnchor opener = r->opener;
    // Deleted later: the element may be the one whose handler is running now. A window goes at
    // the next turn of the loop; an element inside one (a page left) once the console is idle.
    if (p != nullptr) {
        detail::disposeLater(h);
    }
    reg().remove(h);
    // Checked before hiding, while the widget or a child may still hold focus; if it did, focus is
    // then moved on within the window, starting from the opener.
    const bool heldFocus = detail::releaseFocusFrom(w);
    w->hide();
    // Taken out of the parent's box at once, so its siblings close the gap now rather than when it
    // is deleted.
    if (p != nullptr && p->layout() != nullptr) {
        p->layout()->removeWidget(w);
    }
    if (p == nullptr) {
        // A top-level window goes at the next turn of the loop; an element inside one was handed
        // to disposeLater above.
        w->deleteLater();
    }
    if (heldFocus) {
        detail::focusAfterLeaving(w->window(), w, opener);
    }
}

void show(Handle h, bool visible) {
    if (ElementRec* r = rec(h)) {
        QWidget* w = r->widget;
        // Focus is only looked at when hiding; showing never moves focus.
        const bool heldFocus = !visible && detail::releaseFocusFrom(w);
        w->setVisible(visible);
        if (heldFocus) {
            detail::focusAfterLeaving(w->window(), w, r->opener);
        }
    }
}

bool isShown(Handle h) {
    ElementRec* r = rec(h);
    // isHidden reports the element's own flag, so a shown element inside a hidden window still
    // counts as shown.
    return r != nullptr && !r->widget->isHidden();
}

void enable(Handle h, bool enabled) {
    if (ElementRec* r = rec(h)) {
        r->widget->setEnabled(enabled);
    }
}

bool isEnabled(Handle h) {
    ElementRec* r = rec(h);
    return r != nullptr && r->widget->isEnabled();
}

void setFocus(Handle h) {
    if (ElementRec* r = rec(h)) {
        detail::giveFocus(r->widget);
    }
}

bool hasFocus(Handle h) {
    ElementRec* r = rec(h);
    return r != nullptr && r->widget->hasFocus();
}

void setTopmost(Handle h, bool topmost) {
    if (ElementRec* r = rec(h)) {
        r->topmost = topmost;
        detail::setTopmostMark(r->widget, topmost);
        // Changing a window's flags hides a shown window, so a window that was visible is shown
        // again.
        if (r->widget->isWindow()) {
            const bool visible = r->widget->isVisible();
            r->widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
            if (visible)
                r->widget->show();
            return;
        }
        // A child is raised above its siblings and the kit's event filter is put on its parent.
        // Clearing topmost on a child changes only the mark.
        if (topmost) {
            r->widget->raise();
            if (QWidget* p = r->widget->parentWidget()) {
                p->installEventFilter(detail::EventFilter::instance());
            }
        }
    }
}

void redraw(Handle h) {
    if (ElementRec* r = rec(h)) {
        r->widget->update();
        if (r->kind == Kind::List) {
            // Its rows lie on its viewport, which is opaque: the list's own update may leave
            // them be.
            static_cast<QAbstractScrollArea*>(r->widget)->viewport()->update();
        }
    }
}

void fitHeightToWidth(Handle h) {
    if (ElementRec* r = rec(h); r != nullptr && r->widget->hasHeightForWidth()) {
        // Only ever raises the least height, capped by the most height. For example, width 200
        // with a needed height of 60 and a least height of 20 sets the least height to 60.
        const int needed = r->widget->heightForWidth(r->widget->width());
        if (needed > r->widget->minimumHeight()) {
            r->widget->setMinimumHeight(std::min(needed, r->widget->maximumHeight()));
        }
    }
}

void adjustLayout(Handle h) {
    if (ElementRec* r = rec(h)) {
        QWidget* c = detail::containerOf(*r);
        // Every layout below too: one laid out before a text was set (a wrapped message in a
        // layer built hidden) keeps its old size hints in its cache, and so do the layouts above
        // it. A prepared copy waiting is laid out once adopted.
        detail::forEachWidgetBelow(c, [](QWidget* child) {
            if (child->layout() != nullptr) {
                child->layout()->invalidate();
            }
        });
        if (c->layout() != nullptr) {
            c->layout()->invalidate();
            c->layout()->activate();
        }
        r->widget->updateGeometry();
        // A list box builds whatever it still lacks, so its rows follow the new size.
        if (auto* list = dynamic_cast<detail::KitListBox*>(r->widget)) {
            list->ensureBuilt();
        }
        detail::placeOverlays(r->widget);
        // An overlay itself is placed again at its new size; laid out once more at that size,
        // since wrapped texts give their true size hint only once laid out at a real width.
        if (detail::overlayOf(r->widget) != detail::OverlayMode::None &&
            r->widget->parentWidget() != nullptr) {
            // Two passes, because a wrapped text's size hint changes once it is laid out at the
            // width the first pass gave.
            for (int pass = 0; pass < 2; ++pass) {
                detail::placeOverlays(r->widget->parentWidget());
                if (c->layout() != nullptr) {
                    c->layout()->invalidate();
                    c->layout()->activate();
                }
            }
        }
    }
}

void move(Handle h, int x, int y) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return;
    }
    QWidget* w = r->widget;
    if (managedByLayout(w)) {
        // Placed by the caller from now on: out of the parent's box, above its siblings.
        const QSize s = w->size().isEmpty() ? w->sizeHint() : w->size();
        w->parentWidget()->layout()->removeWidget(w);
        w->resize(s);
        w->raise();
    }
    w->move(x, y);
}

Rect rect(Handle h) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return {};
    }
    const QRect g = r->widget->geometry();
    // Right and bottom are x + width and y + height, in the parent's coordinates. For example,
    // geometry (10, 20) with size 100×30 gives {10, 20, 110, 50}.
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void setSize(Handle h, int width, int height) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return;
    }
    QWidget* w = r->widget;
    // A negative width or height keeps that side as it is. In a box the given side is fixed;
    // outside a box the widget is resized, and an overlay is marked as sized and its parent's
    // overlays are placed again.
    if (managedByLayout(w)) {
        if (width >= 0)
            detail::fixWidth(w, width);
        if (height >= 0)
            detail::fixHeight(w, height);
    } else {
        w->resize(width >= 0 ? width : w->width(), height >= 0 ? height : w->height());
        if (detail::overlayOf(w) != detail::OverlayMode::None) {
            detail::setOverlaySized(w);
            if (QWidget* p = w->parentWidget())
                detail::placeOverlays(p);
        }
    }
}

void setHeight(Handle h, int height) {
    setSize(h, -1, height);
}

Handle parent(Handle h) {
    ElementRec* r = rec(h);
    return r ? r->parent : 0;
}

Handle childById(Handle h, int id) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return 0;
    }
    // Breadth first: of several descendants with the id, the one fewest levels down wins. Dead
    // handles are skipped, and 0 means none matched.
    std::deque<Handle> queue(r->children.begin(), r->children.end());
    while (!queue.empty()) {
        const Handle c = queue.front();
        queue.pop_front();
        ElementRec* cr = rec(c);
        if (cr == nullptr) {
            continue;
        }
        if (cr->id == id) {
            return c;
        }
        queue.insert(queue.end(), cr->children.begin(), cr->children.end());
    }
    return 0;
}

Handle childAt(Handle h, int index) {
    ElementRec* r = rec(h);
    // Direct children only, in the order they were registered.
    if (r == nullptr || index < 0 || index >= static_cast<int>(r->children.size())) {
        return 0;
    }
    return r->children[static_cast<size_t>(index)];
}

int childCount(Handle h) {
    ElementRec* r = rec(h);
    return r ? static_cast<int>(r->children.size()) : 0;
}

int id(Handle h) {
    ElementRec* r = rec(h);
    return r ? r->id : 0;
}

std::string name(Handle h) {
    ElementRec* r = rec(h);
    return r ? r->name : std::string();
}

void setTextColor(Handle h, std::uint32_t argb) {
    if (ElementRec* r = rec(h)) {
        r->textColor = argb;
        detail::applyStyle(*r);
    }
}

void setToolTip(Handle h, std::string_view text) {
    if (ElementRec* r = rec(h)) {
        r->widget->setToolTip(qs(text));
    }
}

std::string toolTip(Handle h) {
    ElementRec* r = rec(h);
    return r ? ss(r->widget->toolTip()) : std::string();
}

void setTransparent(Handle h, bool transparent) {
    if (ElementRec* r = rec(h)) {
        r->transparent = transparent;
        // Transparency turns automatic background filling off; turning transparency off leaves the
        // filling setting as it is.
        r->widget->setAutoFillBackground(!transparent && r->widget->autoFillBackground());
        detail::applyStyle(*r);
    }
}

void setPadding(Handle h, int left, int top, int right, int bottom) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return;
    }
    QWidget* c = detail::containerOf(*r);
    // The padding goes to the container's layout when it has one, and otherwise to the widget's
    // own contents margins.
    if (c->layout() != nullptr) {
        c->layout()->setContentsMargins(left, top, right, bottom);
    } else {
        r->widget->setContentsMargins(left, top, right, bottom);
    }
}

void setBorderSize(Handle h, int left, int top, int right, int bottom) {
    if (ElementRec* r = rec(h)) {
        // The CSS order is top, right, bottom, left, so the arguments are passed in that order,
        // not the parameter order.
        r->borderStyle = QStringLiteral(
                             "border-style: solid; border-color: #E3E6EB; "
                             "border-width: %1px %2px %3px %4px;")
                             .arg(top)
                             .arg(right)
                             .arg(bottom)
                             .arg(left);
        detail::applyStyle(*r);
    }
}

void setStyleSheet(Handle h, std::string_view qssText) {
    if (ElementRec* r = rec(h)) {
        r->extraStyle = qs(qssText);
        detail::applyStyle(*r);
    }
}

void setText(Handle h, std::string_view text) {
    if (ElementRec* r = rec(h)) {
        detail::setElementText(*r, qs(text));
    }
}

std::string multiLineText(Handle edit) {
    ElementRec* r = rec(edit);
    auto* e = r != nullptr ? qobject_cast<QPlainTextEdit*>(r->widget) : nullptr;
    if (e == nullptr) {
        return text(edit);
    }
    if (const QVariant set = e->property("kdSetText");
        set.isValid() && !e->document()->isModified()) {
        return ss(set.toString());
    }
    QString plain = e->toPlainText();
    plain.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ss(plain);
}

std::string text(Handle h) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return {};
    }
    // A list cell's text comes first. Next comes a whole text kept beside a shortened one shown;
    // after that, each kind's own text.
    if (std::optional<std::string> cell = detail::KitListBox::cutCellText(r->widget)) {
        return std::move(*cell);
    }
    if (const QVariant whole = r->widget->property("kdWholeText"); whole.isValid()) {
        return ss(whole.toString());
    }
    switch (r->kind) {
        case Kind::Button:
        case Kind::Check:
        case Kind::Radio:
            return ss(static_cast<QAbstractButton*>(r->widget)->text());
        case Kind::Edit: {
            auto* e = static_cast<QLineEdit*>(r->widget);
            // The set text is given back while the edit is unchanged and shows that text cut to
            // its length limit. For example, with a limit of 5, a set text of "abcdefg" shown as
            // "abcde" returns "abcdefg".
            if (const QVariant set = e->property("kdSetText");
                set.isValid() && !e->isModified() &&
                e->text() == set.toString().left(e->maxLength())) {
                return ss(set.toString());
            }
            return ss(e->text());
        }
        case Kind::MultiEdit:
        case Kind::Editor: {
            auto* e = static_cast<QPlainTextEdit*>(r->widget);
            // The document keeps lines, not line ends: a text set with CR LF (or a lone CR)
            // would come back changed, so an unchanged edit gives back the text it was set to.
            if (const QVariant set = e->property("kdSetText");
                set.isValid() && !e->document()->isModified()) {
                return ss(set.toString());
            }
            return ss(e->toPlainText());
        }
        case Kind::Text:
            return ss(static_cast<QLabel*>(r->widget)->text());
        case Kind::Combo:
            return ss(static_cast<QComboBox*>(r->widget)->currentText());
        case Kind::Window:
            return ss(r->widget->windowTitle());
        // Kinds with no text of their own give the empty string.
        default:
            return {};
    }
}

// --- windows ---------------------------------------------------------------------------------

void setMinimumSize(Handle window, int width, int height) {
    if (ElementRec* r = rec(window)) {
        r->widget->setMinimumSize(width, height);
    }
}

void setWindowTitle(Handle window, std::string_view title) {
    if (ElementRec* r = rec(window)) {
        // The title goes to the element's window, so any element of a window can set it.
        r->widget->window()->setWindowTitle(qs(title));
    }
}

void showWindow(Handle window) {
    if (ElementRec* r = rec(window)) {
        r->widget->show();
        // On the offscreen platform the window is only shown, not raised or activated.
        if (r->widget->isWindow() &&
            QGuiApplication::platformName() != QLatin1String("offscreen")) {
            r->widget->raise();
            r->widget->activateWindow();
        }
    }
}

void afterFirstPaint(Handle window, std::function<void()> fn) {
    if (ElementRec* r = rec(window)) {
        // The watch is owned by the window that holds the element, which need not be a window
        // itself.
        new FirstPaintWatch(r->widget->window(), std::move(fn));
    }
}

void maximize(Handle window) {
    if (ElementRec* r = rec(window)) {
        QWidget* w = r->widget->window();
        if (w->isVisible()) {
            w->showMaximized();
        } else {
            // Not shown yet: the window opens maximised when first shown, so the page built in
            // the meantime is laid out once, not again for every element added.
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
    }
}

ScreenSize primaryScreenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) {
        // With no primary screen, an empty size is returned.
        return {};
    }
    return {s->size().width(), s->size().height()};
}

void messageBox(std::string_view title, std::string_view text) {
    if (g_messageHook) {
        g_messageHook(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, qs(title), qs(text), QMessageBox::Ok);
    // The text is plain, so markup shows as written. exec blocks in a nested event loop until the
    // box is closed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void setMessageBoxHook(std::function<void(std::string_view, std::string_view)> hook) {
    g_messageHook = std::move(hook);
}

Rect windowClientRect(Handle h) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return {};
    }
    // The area's position relative to its window's top left corner, with right and bottom
    // exclusive as in rect.
    const QPoint p = r->widget->mapTo(r->widget->window(), QPoint(0, 0));
    return {p.x(), p.y(), p.x() + r->widget->width(), p.y() + r->widget->height()};
}

void* nativeWidget(Handle h) {
    ElementRec* r = rec(h);
    // The returned pointer is the element's top-level QWidget, passed as void*.
    return r ? static_cast<void*>(r->widget->window()) : nullptr;
}

bool isCtrlDown() {
    return g_simulatedCtrl ||
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// --- input -----------------------------------------------------------------------------------

void setKeyButtons(Handle scope, Handle enterButton, Handle escapeButton) {
    ElementRec* r = rec(scope, "setKeyButtons");
    if (r == nullptr) {
        return;
    }
    r->enterButton = enterButton;
    r->escapeButton = escapeButton;
    // A scope is added to the list of key scopes once only, however often its buttons are set
    // again.
    if (!r->keyScope) {
        r->keyScope = true;
        detail::keyScopes().push_back(scope);
    }
}

void setEscapeAction(Handle scope, std::function<void()> action) {
    if (ElementRec* r = rec(scope, "setEscapeAction")) {
        r->escapeAction = std::move(action);
    }
}

void setModal(Handle scope, bool modal) {
    if (ElementRec* r = rec(scope, "setModal")) {
        r->modal = modal;
        if (modal) {
            QWidget* window = r->widget->window();
            // The focus to come back to is the application's focus if it lies in this window, and
            // otherwise the window's remembered focus. It is recorded only when it lies outside
            // the scope. Turning modality off only clears the flag.
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || focus->window() != window) {
                focus = window->focusWidget();
            }
            if (focus != nullptr && focus != r->widget && !r->widget->isAncestorOf(focus)) {
                r->opener = detail::anchorOf(focus);
            }
            detail::takeFocusInto(r->widget);
        }
    }
}

bool isOverlay(Handle h) {
    ElementRec* r = rec(h);
    return r != nullptr && detail::overlayOf(r->widget) != detail::OverlayMode::None;
}

bool focusFirstField(Handle root) {
    ElementRec* r = rec(root);
    return r != nullptr && detail::focusFirstEdit(r->widget);
}

void click(Handle button) {
    if (ElementRec* r = rec(button)) {
        if (auto* b = qobject_cast<QAbstractButton*>(r->widget)) {
            b->click();
        }
    }
}

bool sendInput(Handle h, Event e, std::int64_t wparam, std::int64_t lparam) {
    ElementRec* r = rec(h);
    if (r == nullptr) {
        return false;
    }
    g_lastHandled = false;
    QWidget* target = mouseTarget(*r);
    // lparam holds x in its low 32 bits and y in its high 32. For example, (20 << 32) | 10 gives
    // the point (10, 20); 0 gives the target's centre.
    QPointF pos(static_cast<int>(lparam & 0xFFFFFFFF), static_cast<int>(lparam >> 32));
    if (lparam == 0) {
        pos = QPointF(target->width() / 2.0, target->height() / 2.0);
    }
    const QPointF global = target->mapToGlobal(pos);
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent ev(type, pos, global, button,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                       Qt::NoModifier);
        QCoreApplication::sendEvent(target, &ev);
    };
    switch (e) {
        case Event::LeftButtonDown:
            mouse(QEvent::MouseButtonPress, Qt::LeftButton);
            break;
        case Event::LeftButtonUp:
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
            break;
        case Event::RightButtonUp:
            mouse(QEvent::MouseButtonRelease, Qt::RightButton);
            break;
        case Event::LeftDoubleClick:
            mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
            break;
        case Event::KeyDown: {
            // For KeyDown, bit 0 of lparam is Ctrl. Letters A–Z carry their lower-case character,
            // and digits, space and Tab carry themselves. With Ctrl held no text is sent, so the
            // press reads as a shortcut.
            const bool ctrl = (lparam & 1) != 0;
            const int key = detail::qtKeyOf(static_cast<int>(wparam));
            QString txt;
            if (!ctrl && wparam >= 'A' && wparam <= 'Z') {
                txt = QChar(static_cast<char16_t>(wparam - 'A' + 'a'));
            } else if (!ctrl &&
                       ((wparam >= '0' && wparam <= '9') || wparam == ' ' || wparam == 9)) {
                txt = QChar(static_cast<char16_t>(wparam));  // a typed Tab carries its character
            }
            QKeyEvent ev(QEvent::KeyPress, key, ctrl ? Qt::ControlModifier : Qt::NoModifier, txt);
            g_simulatedCtrl = ctrl;
            QCoreApplication::sendEvent(r->widget, &ev);
            g_simulatedCtrl = false;
            break;
        }
        case Event::CharInput: {
            const char32_t cp = static_cast<char32_t>(wparam);
            // The code point becomes the event's text, as UTF-16, so one above U+FFFF is sent as a
            // surrogate pair.
            QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                         QString::fromUcs4(&cp, 1));
            QCoreApplication::sendEvent(r->widget, &ev);
            break;
        }
        case Event::MouseWheel: {
            // wparam is the vertical angle delta: 120 is one notch in Qt's units, and a positive
            // value rolls away from the user.
            QWheelEvent ev(pos, global, QPoint(), QPoint(0, static_cast<int>(wparam)), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(target, &ev);
            break;
        }
        case Event::FocusLost: {
            QFocusEvent ev(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(r->widget, &ev);
            break;
        }
        case Event::ComboPopup: {
            auto* c = qobject_cast<QComboBox*>(r->widget);
            if (c == nullptr) {
                return false;
            }
            c->showPopup();
            break;
        }
        case Event::ComboSelected: {
            // A user's pick of a drop-list row: selected, then the event.
            auto* c = qobject_cast<QComboBox*>(r->widget);
            // An index outside the list makes no change and returns false. Otherwise the index is
            // set under Silent, and activated is emitted as a user's pick would emit it.
            if (c == nullptr || wparam < 0 || wparam >= c->count()) {
                return false;
            }
            {
                detail::Silent quiet;
                c->setCurrentIndex(static_cast<int>(wparam));
            }
            emit c->activated(static_cast<int>(wparam));
            break;
        }
        default: {
            // Events with no Qt equivalent go straight to the element's kit handlers, and their
            // result is returned.
            EventArgs a;
            a.event = e;
            a.wparam = wparam;
            a.lparam = lparam;
            return detail::raise(h, a);
        }
    }
    // True when any kit handler reached while the event was delivered set handled.
    return g_lastHandled;
}

// --- buttons -----------------------------------------------------------------------------------

void setChecked(Handle button, bool checked) {
    ElementRec* r = rec(button);
    auto* b = r ? qobject_cast<QAbstractButton*>(r->widget) : nullptr;
    if (b == nullptr) {
        return;
    }
    // Checking, or unchecking a button that is not checked, needs nothing special.
    if (checked || !b->isChecked()) {
        b->setChecked(checked);
        return;
    }
    // Exclusive radios refuse to become unchecked by themselves: lift the rule for this call.
    QButtonGroup* group = b->group();
    const bool groupExclusive = group != nullptr && group->exclusive();
    const bool autoExclusive = b->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    b->setAutoExclusive(false);
    b->setChecked(false);
    // The button's own exclusivity and its group's are restored in the reverse order they were
    // lifted.
    b->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
}

bool isChecked(Handle button) {
    ElementRec* r = rec(button);
    if (r == nullptr) {
        return false;
    }
    auto* b = qobject_cast<QAbstractButton*>(r->widget);
    return b != nullptr && b->isChecked();
}

// --- edits ------------------------------------------------------------------------------------

void setReadOnly(Handle edit, bool readOnly) {
    if (ElementRec* r = rec(edit)) {
        if (auto* e = qobject_cast<QLineEdit*>(r->widget)) {
            e->setReadOnly(readOnly);
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
            pe->setReadOnly(readOnly);
        }
        // Polished again so that style rules depending on read-only take effect at once.
        r->widget->style()->unpolish(r->widget);
        r->widget->style()->polish(r->widget);
    }
}

bool isReadOnly(Handle edit) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return false;
    }
    if (auto* e = qobject_cast<QLineEdit*>(r->widget))
        return e->isReadOnly();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget))
        return pe->isReadOnly();
    return false;
}

void setAutoWrap(Handle edit, bool wrap) {
    if (ElementRec* r = rec(edit)) {
        if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
            pe->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        }
    }
}

void setPassword(Handle edit, bool password) {
    if (ElementRec* r = rec(edit)) {
        if (auto* e = qobject_cast<QLineEdit*>(r->widget)) {
            e->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        }
    }
}

bool isPassword(Handle edit) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return false;
    }
    auto* e = qobject_cast<QLineEdit*>(r->widget);
    return e != nullptr && e->echoMode() == QLineEdit::Password;
}

void insertText(Handle edit, std::string_view text) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return;
    }
    detail::Silent quiet;
    // The text goes in at the caret, replacing any selection, under Silent.
    if (auto* e = qobject_cast<QLineEdit*>(r->widget)) {
        e->insert(qs(text));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
        pe->insertPlainText(qs(text));
    }
}

int editLength(Handle edit) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return 0;
    }
    if (auto* e = qobject_cast<QLineEdit*>(r->widget)) {
        // The length is counted in UTF-16 units, as QString counts them.
        return static_cast<int>(e->text().size());
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
        return static_cast<int>(pe->toPlainText().size());
    }
    return 0;
}

int caretRow(Handle edit) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return 0;
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
        // Both the row and the column count from 0. A line edit has only row 0; in a multi-line
        // edit, the column is the position within the current line.
        return pe->textCursor().blockNumber();
    }
    return 0;
}

int caretColumn(Handle edit) {
    ElementRec* r = rec(edit);
    if (r == nullptr) {
        return 0;
    }
    if (auto* e = qobject_cast<QLineEdit*>(r->widget)) {
        return e->cursorPosition();
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(r->widget)) {
        return pe->textCursor().positionInBlock();
    }
    return 0;
}

// --- shape text and pictures ---------------------------------------------------------------

void setLayoutWidth(Handle shapeText, int width) {
    ElementRec* r = rec(shapeText);
    if (r == nullptr) {
        return;
    }
    auto* l = qobject_cast<QLabel*>(r->widget);
    // A positive width fixes the width and lets a text wrap; zero or less frees the width and
    // stops wrapping.
    if (width > 0) {
        r->widget->setFixedWidth(width);
        if (l)
            l->setWordWrap(true);
    } else {
        r->widget->setMinimumWidth(0);
        r->widget->setMaximumWidth(QWIDGETSIZE_MAX);
        if (l)
            l->setWordWrap(false);
    }
}

bool setImageFile(Handle picture, const std::string& filePath) {
    ElementRec* r = rec(picture);
    auto* p = r ? dynamic_cast<detail::KitPicture*>(r->widget) : nullptr;
    // The path is resolved with no base folder, unlike a path given in a layout.
    return p != nullptr && p->loadFile(detail::resolvePath(qs(filePath), QString()));
}

bool setImageData(Handle picture, const std::string& bytes) {
    ElementRec* r = rec(picture);
    auto* p = r ? dynamic_cast<detail::KitPicture*>(r->widget) : nullptr;
    return p != nullptr &&
           p->loadData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void setQrImage(Handle picture, const std::vector<std::vector<bool>>& modules) {
    ElementRec* r = rec(picture);
    if (auto* p = r ? dynamic_cast<detail::KitPicture*>(r->widget) : nullptr) {
        p->setModules(modules);
    }
}

// --- combo boxes ---------------------------------------------------------------------------

namespace {
QComboBox* comboOf(Handle h) {
    ElementRec* r = rec(h);
    return r ? qobject_cast<QComboBox*>(r->widget) : nullptr;
}
}  // namespace

int comboAddItem(Handle combo, std::string_view caption) {
    QComboBox* c = comboOf(combo);
    if (c == nullptr) {
        return -1;
    }
    detail::Silent quiet;
    // Each new item starts with data 0. The index returned is the new item's, and -1 means the
    // handle is no combo box.
    c->addItem(qs(caption), QVariant::fromValue<qlonglong>(0));
    return c->count() - 1;
}

void comboClear(Handle combo) {
    if (QComboBox* c = comboOf(combo)) {
        detail::Silent quiet;
        c->clear();
    }
}

int comboCount(Handle combo) {
    QComboBox* c = comboOf(combo);
    return c ? c->count() : 0;
}

std::string comboItemText(Handle combo, int index) {
    QComboBox* c = comboOf(combo);
    return c && index >= 0 && index < c->count() ? ss(c->itemText(index)) : std::string();
}

int comboSelected(Handle combo) {
    QComboBox* c = comboOf(combo);
    return c ? c->currentIndex() : -1;
}

void comboSelect(Handle combo, int index) {
    // -1 clears the selection; any other index outside the list is ignored.
    if (QComboBox* c = comboOf(combo); c != nullptr && index >= -1 && index < c->count()) {
        detail::Silent quiet;
        c->setCurrentIndex(index);
    }
}

void comboSetEditable(Handle combo, bool editable) {
    ElementRec* r = rec(combo);
    QComboBox* c = comboOf(combo);
    if (c == nullptr) {
        return;
    }
    c->setEditable(editable);
    if (editable && c->lineEdit() != nullptr) {
        // Only when the combo becomes editable is its line edit mapped to the combo's handle and
        // given the kit's filter, so events there count as the combo's.
        reg().alias(c->lineEdit(), r->handle);
        c->lineEdit()->installEventFilter(detail::EventFilter::instance());
    }
}

void comboSetDropHeight(Handle combo, int height) {
    ElementRec* r = rec(combo);
    if (auto* c = r ? dynamic_cast<detail::KitCombo*>(r->widget) : nullptr) {
        c->setDropHeight(height);
    }
}

int comboDropHeight(Handle combo) {
    ElementRec* r = rec(combo);
    auto* c = r ? dynamic_cast<detail::KitCombo*>(r->widget) : nullptr;
    return c ? c->dropHeight() : 0;
}

void comboSetItemData(Handle combo, int index, std::int64_t data) {
    if (QComboBox* c = comboOf(combo); c != nullptr && index >= 0 && index < c->count()) {
        c->setItemData(index, QVariant::fromValue<qlonglong>(data));
    }
}

std::int64_t comboItemData(Handle combo, int index) {
    QComboBox* c = comboOf(combo);
    if (c == nullptr || index < 0 || index >= c->count()) {
        return 0;
    }
    return c->itemData(index).toLongLong();
}

// --- list boxes --------------------------------------------------------------------------------

namespace {
// Every list function below does nothing, or gives 0, -1 or an empty value, when the handle is not
// a list box.
detail::KitListBox* listOf(Handle h) {
    ElementRec* r = rec(h);
    return r ? dynamic_cast<detail::KitListBox*>(r->widget) : nullptr;
}
}  // namespace

void listSetItemTemplate(Handle list, const std::string& templatePath) {
    if (auto* l = listOf(list))
        l->setTemplatePath(qs(templatePath));
}
void listElideButtons(Handle list, const std::vector<int>& templateIds, int widest) {
    if (auto* l = listOf(list))
        l->setElidedButtons(templateIds, widest);
}
void listSetRowHeight(Handle list, int height) {
    if (auto* l = listOf(list))
        l->setRowHeight(height);
}
void listSetRowSpace(Handle list, int space) {
    if (auto* l = listOf(list))
        l->setRowSpace(space);
}
void listSetColumns(Handle list, const std::vector<std::string>& columns) {
    if (auto* l = listOf(list))
        l->setColumns(columns);
}
void listSetKeyColumn(Handle list, int column) {
    if (auto* l = listOf(list))
        l->setKeyColumn(column);
}
int listColumnCount(Handle list) {
    auto* l = listOf(list);
    return l ? l->columnCount() : 0;
}
int listAddRow(Handle list) {
    auto* l = listOf(list);
    return l ? l->addRow() : -1;
}
void listSetCell(Handle list, int row, int column, std::string text) {
    if (auto* l = listOf(list))
        l->setCell(row, column, std::move(text));
}
std::string listCell(Handle list, int row, int column) {
    auto* l = listOf(list);
    return l ? l->cell(row, column) : std::string();
}
int listRowCount(Handle list) {
    auto* l = listOf(list);
    return l ? l->rowCount() : 0;
}
void listDeleteAllRows(Handle list) {
    if (auto* l = listOf(list))
        l->deleteAllRows();
}
void listSetRowData(Handle list, int row, std::int64_t data) {
    if (auto* l = listOf(list))
        l->setRowData(row, data);
}
std::int64_t listRowData(Handle list, int row) {
    auto* l = listOf(list);
    return l ? l->rowData(row) : 0;
}
Handle listTemplateObject(Handle list, int row, int templateId) {
    auto* l = listOf(list);
    return l ? l->templateObject(row, templateId) : 0;
}
int listRowOf(Handle list, Handle elementInRow) {
    auto* l = listOf(list);
    return l ? l->rowOf(elementInRow) : -1;
}
void listRefresh(Handle list) {
    if (auto* l = listOf(list))
        l->refresh();
}
std::vector<int> listBuiltRows(Handle list) {
    auto* l = listOf(list);
    return l ? l->builtRows() : std::vector<int>();
}
void listSetHeader(Handle list, Handle headerRow) {
    // An unknown header handle passes a null widget.
    if (auto* l = listOf(list))
        l->setHeader(reg().widget(headerRow));
}
void listScrollToRow(Handle list, int row) {
    if (auto* l = listOf(list))
        l->scrollToRow(row);
}

// --- scroll views ----------------------------------------------------------------------------

void scrollStyle(Handle scrollView) {
    ElementRec* r = rec(scrollView);
    if (r == nullptr) {
        return;
    }
    QAbstractScrollArea* a = scrollAreaOf(*r);
    if (a == nullptr) {
        return;
    }
    // The thin look is the application style sheet's for the class "thin": a bar polished
    // already is polished again, far cheaper than giving it a style sheet of its own.
    for (QScrollBar* bar : {a->verticalScrollBar(), a->horizontalScrollBar()}) {
        // A bar already thin is skipped. A bar not yet polished takes the class at its first
        // polish; a polished one is polished again and sent a style change so it works out its
        // sizes afresh.
        if (bar->property("class").toString() == QLatin1String("thin")) {
            continue;
        }
        bar->setProperty("class", QStringLiteral("thin"));
        if (bar->testAttribute(Qt::WA_WState_Polished)) {
            bar->style()->unpolish(bar);
            bar->style()->polish(bar);
            QEvent changed(QEvent::StyleChange);
            QCoreApplication::sendEvent(bar, &changed);
        }
    }
}

void scrollToTop(Handle scrollView) {
    ElementRec* r = rec(scrollView);
    if (r == nullptr) {
        return;
    }
    if (QAbstractScrollArea* a = scrollAreaOf(*r)) {
        // Only the vertical bar is moved; the horizontal position stays.
        a->verticalScrollBar()->setValue(0);
    }
}

void scrollIntoView(Handle element) {
    if (ElementRec* r = rec(element)) {
        detail::scrollIntoSight(r->widget);
    }
}

// --- code editor -----------------------------------------------------------------------------

namespace {
detail::KitHighlighter* highlighterOf(Handle h) {
    ElementRec* r = rec(h);
    if (r == nullptr || r->kind != Kind::Editor) {
        return nullptr;
    }
    // The highlighter is held as a QObject in the editor's kdHighlighter property; anything other
    // than an editor gives null.
    return dynamic_cast<detail::KitHighlighter*>(
        r->widget->property("kdHighlighter").value<QObject*>());
}
QColor colorOf(std::uint32_t argb) {
    // The same ARGB rule as element colours: an alpha of 0 counts as opaque.
    int a = static_cast<int>((argb >> 24) & 0xFF);
    return QColor(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                  static_cast<int>(argb & 0xFF), a == 0 ? 255 : a);
}
}  // namespace

void editorAddKeyword(Handle editor, std::string_view word, std::uint32_t argb) {
    if (auto* hl = highlighterOf(editor))
        hl->addKeyword(qs(word), colorOf(argb));
}

void editorSetHighlight(Handle editor, std::string_view kind, std::uint32_t argb) {
    if (auto* hl = highlighterOf(editor))
        hl->setKindColor(qs(kind), colorOf(argb));
}

void editorSetTabWidth(Handle editor, int characters) {
    ElementRec* r = rec(editor);
    if (r == nullptr || r->kind != Kind::Editor || characters < 1) {
        return;
    }
    auto* e = static_cast<QPlainTextEdit*>(r->widget);
    // The tab stop is the width of a space times the count. For example, a space 7 pixels wide
    // with 4 characters gives 28 pixels.
    e->setTabStopDistance(e->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * characters);
}

void editorSetSelectionColor(Handle editor, std::uint32_t argb) {
    ElementRec* r = rec(editor);
    if (r == nullptr || r->kind != Kind::Editor) {
        return;
    }
    // Through the style sheet: the kit's style sheet would override a palette.
    const QColor c = colorOf(argb);
    // Appended to the editor's style sheet, so the rule comes after the editor's other rules.
    r->widget->setStyleSheet(
        r->widget->styleSheet() +
        QStringLiteral("QPlainTextEdit{selection-background-color:rgba(%1,%2,%3,%4);}")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha()));
}

}  // namespace kd::kit
