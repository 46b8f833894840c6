#pragma once
// The table of live elements: handle -> widget and the kit's per-element data.
// Written on the UI thread only; isLive() may be asked from any thread.

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/focus_anchor.h"
#include "kit/kit.h"
#include "kit/layout_node.h"

namespace kd::kit::detail {

enum class Kind {
    Window,
    Element,
    Button,
    Check,
    Radio,
    Edit,       // single line
    MultiEdit,  // multi-line
    Text,
    Picture,
    Gif,
    Combo,
    List,
    Scroll,
    Editor,
};

struct HandlerEntry {
    Event event;
    std::shared_ptr<Handler> fn;
};

struct ElementRec {
    Handle handle = 0;
    QWidget* widget = nullptr;
    Kind kind = Kind::Element;
    Handle parent = 0;
    std::vector<Handle> children;
    std::string table;  // name table, empty when the element has no name
    std::string name;
    int id = 0;
    std::map<std::string, std::string, std::less<>> props;
    std::vector<HandlerEntry> handlers;
    QString baseStyle;   // from the layout
    QString extraStyle;  // setStyleSheet
    std::optional<std::uint32_t> textColor;
    QString borderStyle;
    bool transparent = false;
    bool topmost = false;
    bool keyScope = false;  // setKeyButtons: Enter and Esc of its window stop here
    Handle enterButton = 0;
    Handle escapeButton = 0;
    std::function<void()> escapeAction;  // Esc of a scope without an escape button
    bool modal = false;                  // setModal: keeps keys, focus and pointer while shown
    FocusAnchor opener;  // setModal: the control that had the focus when the scope opened
    QMetaObject::Connection destroyedConn;
    std::vector<const QObject*> aliases;
    // The layout node the element was built from, and its parsed file (kept while the element
    // lives): loads into it are remembered by node, so that a prepared copy can hold them too.
    const Node* node = nullptr;
    std::shared_ptr<const LayoutDoc> doc;
};

class Registry final {
public:
    static Registry& instance();

    Handle add(QWidget* w, Kind kind, Handle parent, const std::string& table,
               const std::string& name, int id);
    // Forgets the element and every element below it; names go with them.
    void remove(Handle h);
    // Extra objects whose events count as the element's (viewports, inner edits).
    void alias(QObject* o, Handle h);

    ElementRec* find(Handle h);
    QWidget* widget(Handle h);
    Handle handleOf(const QObject* o) const;
    bool isLive(Handle h) const;
    Handle byName(std::string_view path) const;
    Handle byNameUnder(Handle root, std::string_view path) const;
    std::vector<Handle> all() const;
    void clear();

private:
    Registry() = default;
    void removeLocked(Handle h);

    mutable std::mutex m_mutex;
    Handle m_next = 1000;
    std::unordered_map<Handle, std::unique_ptr<ElementRec>> m_elements;
    std::unordered_map<const QObject*, Handle> m_objects;
    std::unordered_map<std::string, std::vector<Handle>> m_names;
};

inline Registry& reg() {
    return Registry::instance();
}
// Tells the miss hook (when set) what was not found.
void reportMiss(std::string_view what);

// The element's record; handle 0 is reported to the miss hook as a call on no element.
inline ElementRec* rec(Handle h, const char* call = "element call") {
    if (h == 0) {
        reportMiss(std::string("handle 0: ") + call);
        return nullptr;
    }
    return Registry::instance().find(h);
}

// Raises an event on an element: ElementMessage first, then the event itself. True when a
// handler marked it handled (or the element went away meanwhile).
bool raise(Handle h, EventArgs args);

// Applies the element's look (layout style, text colour, border, transparency).
void applyStyle(ElementRec& r);

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ss(const QString& s) {
    return s.toUtf8().toStdString();
}

}  // namespace kd::kit::detail
