/*
 * Builds Qt widget trees from parsed layout nodes and resets or retexts the widgets afterwards.
 * TreeBuild walks a node tree depth-first on its own stack, so a caller can pause it between
 * elements. For each node, make picks a kind from the tag, creates and registers the widget,
 * applies attributes and size, and pushes the node's children. finish then places the widget in
 * its parent's box, as an overlay or at x/y, and sets its visibility. Both setElementText and
 * resetFromNode run inside Silent, so edits they make raise no change events; the small parsers
 * turn attribute strings into lengths, margins, alignments and flags.
 */
#include "kit/builder.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <charconv>

#include "kit/dynamic_property.h"
#include "kit/elide.h"
#include "kit/event_filter.h"
#include "kit/focus_frame.h"
#include "kit/kit_button.h"
#include "kit/kit_combo.h"
#include "kit/kit_frame.h"
#include "kit/kit_highlighter.h"
#include "kit/kit_picture.h"
#include "kit/kit_radio.h"
#include "kit/kit_text.h"
#include "kit/list_box.h"
#include "kit/modal_guard.h"
#include "kit/silent.h"

namespace kd::kit::detail {
namespace {

// A width or height read from a node: None when absent or empty, Fixed with px, Fill with a weight
// of at least 1, or Auto.
struct Length {
    enum Mode { None, Fixed, Fill, Auto } mode = None;
    int px = 0;
    int weight = 0;
};

// Parses a leading integer after skipping spaces only. If nothing parses, the fallback is
// returned, so "abc" gives the fallback and "12px" gives 12, since from_chars stops at the first
// non-digit.
int toInt(std::string_view s, int fallback = 0) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    int v = fallback;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)p;
    return ec == std::errc() ? v : fallback;
}

// The plain key wins over the dotted one. Examples: "fill" gives Fill with weight 1, "auto" gives
// Auto, "fill:3" gives Fill with weight 3 (the text after the last colon), "x:0" gives weight 1
// through the max, "120" gives Fixed 120, and "-5" gives Fixed 0.
Length parseLength(const Node& n, const char* plain, const char* dotted) {
    const std::string* v = n.find(plain);
    if (v == nullptr) {
        v = n.find(dotted);
    }
    Length l;
    if (v == nullptr || v->empty()) {
        return l;
    }
    if (*v == "fill") {
        l.mode = Length::Fill;
        l.weight = 1;
    } else if (*v == "auto") {
        l.mode = Length::Auto;
    } else if (v->find(':') != std::string::npos) {
        l.mode = Length::Fill;
        l.weight = std::max(1, toInt(std::string_view(*v).substr(v->rfind(':') + 1), 1));
    } else {
        l.mode = Length::Fixed;
        l.px = std::max(0, toInt(*v));
    }
    return l;
}

// The fallback is used only when the key is absent. Any present value other than exactly "true",
// "1" or "yes" (case-sensitive, so "TRUE" too) reads as false.
bool boolAttr(const Node& n, std::string_view key, bool fallback) {
    const std::string* v = n.find(key);
    if (v == nullptr) {
        return fallback;
    }
    return *v == "true" || *v == "1" || *v == "yes";
}

// Splits on commas, with each part read by toInt, so an empty or non-numeric part counts as 0. One
// value sets all four sides, two set vertical then horizontal, and three or more are taken as
// left, top, right, bottom, with missing ones padded with 0. For example, "4,8" gives left 8, top
// 4, right 8, bottom 4.
QMargins parseMargins(const std::string& s) {
    std::vector<int> v;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string part =
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        v.push_back(toInt(part));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (v.size() == 1) {
        return {v[0], v[0], v[0], v[0]};
    }
    if (v.size() == 2) {
        // QMargins takes left, top, right, bottom: v[1] (horizontal) goes to the sides and v[0]
        // (vertical) to top and bottom.
        return {v[1], v[0], v[1], v[0]};  // vertical, horizontal
    }
    while (v.size() < 4) {
        v.push_back(0);
    }
    return {v[0], v[1], v[2], v[3]};  // left, top, right, bottom
}

// Matches words as substrings, so "top hcenter" gives AlignTop|AlignHCenter. Only the exact string
// "center" means both centres, and it replaces anything set before. A string with no known word
// gives an empty alignment.
Qt::Alignment parseAlign(const std::string& s) {
    Qt::Alignment a;
    if (s.find("left") != std::string::npos)
        a |= Qt::AlignLeft;
    if (s.find("right") != std::string::npos)
        a |= Qt::AlignRight;
    if (s.find("top") != std::string::npos)
        a |= Qt::AlignTop;
    if (s.find("bottom") != std::string::npos)
        a |= Qt::AlignBottom;
    if (s.find("hcenter") != std::string::npos)
        a |= Qt::AlignHCenter;
    if (s.find("vcenter") != std::string::npos)
        a |= Qt::AlignVCenter;
    if (s == "center")
        a = Qt::AlignCenter;
    return a;
}

// Maps a tag to its Kind. kindOf scans in order and takes the first match, and several tags share
// one kind.
struct TagInfo {
    const char* tag;
    Kind kind;
};
constexpr TagInfo kTags[] = {
    {"window", Kind::Window},
    {"element", Kind::Element},
    {"panel", Kind::Element},
    {"hbox", Kind::Element},
    {"vbox", Kind::Element},
    {"button", Kind::Button},
    {"check", Kind::Check},
    {"radio", Kind::Radio},
    {"edit", Kind::Edit},
    {"text", Kind::Text},
    {"picture", Kind::Picture},
    {"gif", Kind::Gif},
    {"combo", Kind::Combo},
    {"list", Kind::List},
    {"scroll", Kind::Scroll},
    {"editor", Kind::Editor},
    // Names some writers know from other kits.
    {"layoutPanel", Kind::Element},
    {"layoutEleUI", Kind::Element},
    {"shapeText", Kind::Text},
    {"buttonUI", Kind::Button},
};

// Returns false for an unknown tag, leaving out untouched. An "edit" tag with multiline set to a
// true value becomes MultiEdit.
bool kindOf(const Node& n, Kind& out) {
    for (const auto& t : kTags) {
        if (n.tag == t.tag) {
            out = t.kind;
            if (out == Kind::Edit && boolAttr(n, "multiline", false)) {
                out = Kind::MultiEdit;
            }
            return true;
        }
    }
    return false;
}

// The name stored in the kdKind property. MultiEdit reports "edit", so single- and multi-line
// edits share that value.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Window:
            return "window";
        case Kind::Element:
            return "element";
        case Kind::Button:
            return "button";
        case Kind::Check:
            return "check";
        case Kind::Radio:
            return "radio";
        case Kind::Edit:
            return "edit";
        case Kind::MultiEdit:
            return "edit";
        case Kind::Text:
            return "text";
        case Kind::Picture:
            return "picture";
        case Kind::Gif:
            return "gif";
        case Kind::Combo:
            return "combo";
        case Kind::List:
            return "list";
        case Kind::Scroll:
            return "scroll";
        case Kind::Editor:
            return "editor";
    }
    return "element";
}

// An explicit layout attribute wins. Without one, an hbox tag or a true layout.horizon gives a
// horizontal box and everything else a vertical one. "none" clears hasBox, and any other value,
// for instance "grid", still gives a vertical box.
QBoxLayout::Direction boxDirection(const Node& n, bool& hasBox) {
    hasBox = true;
    std::string layout = n.attr("layout");
    if (layout.empty()) {
        if (n.tag == "hbox" || boolAttr(n, "layout.horizon", false)) {
            layout = "hbox";
        } else {
            layout = "vbox";
        }
    }
    if (layout == "none") {
        hasBox = false;
    }
    return layout == "hbox" ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
}

void setUpBox(QWidget* w, const Node& n) {
    bool hasBox = false;
    const auto dir = boxDirection(n, hasBox);
    if (!hasBox) {
        return;
    }
    auto* box = new QBoxLayout(dir, w);
    box->setContentsMargins(boxMarginsOf(n));
    box->setSpacing(boxSpacingOf(n));
    std::string align = n.attr("align");
    if (!n.attr("layout.alignH").empty() || !n.attr("layout.alignV").empty()) {
        const std::string h = n.attr("layout.alignH");
        const std::string v = n.attr("layout.alignV");
        align = (h == "center" ? "hcenter" : h) + " " + (v == "center" ? "vcenter" : v);
    }
    if (!n.attr("content.align").empty()) {
        align = n.attr("content.align");
    }
    if (!align.empty() && dir == QBoxLayout::LeftToRight) {
        box->setAlignment(parseAlign(align));
    } else if (!align.empty()) {
        box->setAlignment(parseAlign(align));
    }
}

// Each lambda looks the handle up when the signal fires, not when it is connected, so a widget not
// (or no longer) registered raises nothing.
void hookSignals(QWidget* w, Kind kind) {
    auto raiseOn = [](QObject* o, Event e, std::int64_t wparam) {
        const Handle h = reg().handleOf(o);
        if (h != 0) {
            EventArgs a;
            a.event = e;
            a.wparam = wparam;
            raise(h, a);
        }
    };
    switch (kind) {
        case Kind::Button:
        case Kind::Check:
        case Kind::Radio: {
            auto* b = static_cast<QAbstractButton*>(w);
            QObject::connect(b, &QAbstractButton::clicked, b,
                             [b, raiseOn] { raiseOn(b, Event::ButtonClick, 0); });
            break;
        }
        case Kind::Edit: {
            auto* e = static_cast<QLineEdit*>(w);
            // Text changes made while a Silent scope is active, such as setElementText and
            // resetFromNode, raise no EditChanged, so only user edits are reported.
            QObject::connect(e, &QLineEdit::textChanged, e, [e, raiseOn] {
                if (!Silent::active())
                    raiseOn(e, Event::EditChanged, 0);
            });
            break;
        }
        case Kind::MultiEdit:
        case Kind::Editor: {
            auto* e = static_cast<QPlainTextEdit*>(w);
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, raiseOn] {
                if (!Silent::active())
                    raiseOn(e, Event::EditChanged, 0);
            });
            break;
        }
        // activated fires only on a user's choice, not on setCurrentIndex, and the chosen index
        // travels in wparam.
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            QObject::connect(c, &QComboBox::activated, c,
                             [c, raiseOn](int i) { raiseOn(c, Event::ComboSelected, i); });
            break;
        }
        default:
            break;
    }
}

// Window gives a plain QWidget and Element a KitFrame, both with a box unless layout is "none".
// Any kind not handled in the switch falls back to a plain QWidget.
QWidget* createWidget(Kind kind, const Node& n, QWidget* host) {
    switch (kind) {
        case Kind::Window:
        case Kind::Element: {
            QWidget* w = kind == Kind::Element ? new KitFrame(host) : new QWidget(host);
            w->setAttribute(Qt::WA_StyledBackground, true);
            setUpBox(w, n);
            return w;
        }
        case Kind::Button: {
            // The pager's buttons, under every list, are drawn through a stand-in: working out
            // the style sheet's rules for each is most of what building the pager cost.
            if (const auto* c = n.find("class");
                c != nullptr && qs(*c).split(QLatin1Char(' ')).contains(QLatin1String("pager"))) {
                auto* b = new KitCell(host);
                b->setPaint(ButtonLook::Paint::Sheet);
                return b;
            }
            return new KitButton(host);
        }
        case Kind::Check:
            return new QCheckBox(host);
        case Kind::Radio:
            return new KitRadio(host, n.attr("class"));
        case Kind::Edit:
            return new QLineEdit(host);
        case Kind::MultiEdit: {
            auto* e = new QPlainTextEdit(host);
            e->setTabChangesFocus(true);
            return e;
        }
        case Kind::Text: {
            auto* l = new KitText(host);
            l->setTextFormat(Qt::PlainText);
            return l;
        }
        case Kind::Picture:
        case Kind::Gif:
            return new KitPicture(host);
        case Kind::Combo:
            return new KitCombo(host);
        // A list and a scroll area get a focus frame.
        case Kind::List: {
            auto* list = new KitListBox(host);
            addFocusFrame(list);
            return list;
        }
        // The content widget is made without a parent. setWidget hands it to the scroll area, and
        // with widgetResizable it follows the viewport's size; the node's box is set up on the
        // content, not on the area.
        case Kind::Scroll: {
            auto* s = new QScrollArea(host);
            addFocusFrame(s);
            s->setWidgetResizable(true);
            s->setFrameShape(QFrame::NoFrame);
            auto* content = new QWidget();
            content->setAttribute(Qt::WA_StyledBackground, true);
            setUpBox(content, n);
            s->setWidget(content);
            return s;
        }
        case Kind::Editor: {
            auto* e = new QPlainTextEdit(host);
            e->setLineWrapMode(QPlainTextEdit::NoWrap);
            // Code is plain Latin text mostly: shaping it costs half of a long line's layout.
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setStyleStrategy(QFont::PreferNoShaping);
            e->setFont(font);
            // The highlighter is attached to the editor's document and is reachable later through
            // the kdHighlighter property.
            e->setProperty(
                "kdHighlighter",
                QVariant::fromValue(static_cast<QObject*>(new KitHighlighter(e->document()))));
            return e;
        }
    }
    return new QWidget(host);
}

// A top-level widget starts from its size hint, with any fixed width or height put in, and is at
// least 80 by 40. Inside a parent, Fixed pins the size, Fill expands, Auto gives a Fixed policy
// (the size follows the hint), and None leaves the policy as it was. The min and max attributes
// are applied last, so they override the values set above.
void applySize(QWidget* w, Kind kind, const Node& n, bool topLevel) {
    const Length width = parseLength(n, "width", "layout.width");
    const Length height = parseLength(n, "height", "layout.height");
    QSizePolicy pol = w->sizePolicy();
    if (topLevel) {
        QSize s = w->sizeHint();
        if (width.mode == Length::Fixed)
            s.setWidth(width.px);
        if (height.mode == Length::Fixed)
            s.setHeight(height.px);
        w->resize(s.expandedTo(QSize(80, 40)));
    } else {
        if (width.mode == Length::Fixed) {
            fixWidth(w, width.px);
        } else if (width.mode == Length::Fill) {
            pol.setHorizontalPolicy(QSizePolicy::Expanding);
        } else if (width.mode == Length::Auto) {
            pol.setHorizontalPolicy(QSizePolicy::Fixed);
        }
        if (height.mode == Length::Fixed) {
            fixHeight(w, height.px);
        } else if (height.mode == Length::Fill) {
            pol.setVerticalPolicy(QSizePolicy::Expanding);
        } else if (height.mode == Length::Auto) {
            pol.setVerticalPolicy(QSizePolicy::Fixed);
        }
        w->setSizePolicy(pol);
    }
    if (const auto* v = n.find("minWidth"))
        w->setMinimumWidth(toInt(*v));
    if (const auto* v = n.find("minHeight"))
        w->setMinimumHeight(toInt(*v));
    if (const auto* v = n.find("maxWidth"))
        w->setMaximumWidth(toInt(*v));
    if (const auto* v = n.find("maxHeight"))
        w->setMaximumHeight(toInt(*v));
    (void)kind;
}

// Puts a freshly built child into its parent: into the parent's box, over it, or at x/y.
void placeChild(QWidget* child, const Node& n, QWidget* parentWidget, QWidget* host) {
    // "true" means fill. Any other value except empty or "false" makes an overlay: "center"
    // centres it and every other value fills the parent. The last argument to setOverlay tells
    // whether both width and height are fixed.
    std::string overlay = n.attr("overlay");
    if (overlay == "true")
        overlay = "fill";
    if (!overlay.empty() && overlay != "false") {
        if (child->parentWidget() != parentWidget) {
            child->setParent(parentWidget);
        }
        const Length width = parseLength(n, "width", "layout.width");
        const Length height = parseLength(n, "height", "layout.height");
        setOverlay(child, overlay == "center" ? OverlayMode::Center : OverlayMode::Fill,
                   width.mode == Length::Fixed && height.mode == Length::Fixed);
        setTopmostMark(child, true);
        // The parent gets the event filter so overlays can be placed again when it changes, and a
        // centred overlay also gets the filter on itself.
        parentWidget->installEventFilter(EventFilter::instance());
        if (overlay == "center") {
            child->installEventFilter(EventFilter::instance());
        }
        placeOverlays(parentWidget);
        child->raise();
        return;
    }
    // Without a box on the host, the child sits at x/y. It is sized to its hint only if it still
    // has Qt's default child size of 100 by 30 or an empty size, so a size set by applySize is
    // kept.
    auto* box = qobject_cast<QBoxLayout*>(host->layout());
    if (box == nullptr) {
        child->move(toInt(n.attr("x")), toInt(n.attr("y")));
        if (child->size() == QSize(100, 30) || child->size().isEmpty()) {
            child->resize(child->sizeHint());
        }
        return;
    }
    // An explicit stretch wins. Otherwise only a Fill length along the box's direction gives a
    // stretch, namely its weight: in an hbox, "width=fill:2" gives stretch 2, and a height plays
    // no part.
    const bool horizontal =
        box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    int stretch = 0;
    if (const auto* s = n.find("stretch")) {
        stretch = toInt(*s);
    } else {
        const Length along = horizontal ? parseLength(n, "width", "layout.width")
                                        : parseLength(n, "height", "layout.height");
        if (along.mode == Length::Fill)
            stretch = along.weight;
    }
    Qt::Alignment align;
    if (const auto* a = n.find("align")) {
        align = parseAlign(*a);
    }
    box->addWidget(child, stretch, align);
}

// Sets the common properties, then resetFromNode applies the node's texts and states, followed by
// the list and combo attributes.
void applyCommon(QWidget* w, Kind kind, const Node& n, const QString& baseDir) {
    w->setProperty("kdKind", QString::fromLatin1(kindName(kind)));
    if (const auto* c = n.find("class"))
        w->setProperty("class", qs(*c));
    // A list cell is one line cut to its column, like any eliding element.
    const bool cell = kind == Kind::Button && n.find("class") != nullptr &&
                      qs(*n.find("class")).split(QLatin1Char(' ')).contains(QLatin1String("cell"));
    // The class is split on spaces and must contain the exact token "cell". A cell always elides,
    // while another button or text elides only when elide is true.
    if (cell || (boolAttr(n, "elide", false) && (kind == Kind::Button || kind == Kind::Text))) {
        makeEliding(w);
    }
    // A click focuses a copy cell (for Ctrl+C) and Tab passes it: a screen of rows holds
    // hundreds.
    const std::string focus = cell ? "click" : n.attr("focus");
    // Only a StrongFocus widget is narrowed. Widgets that take no focus or only click focus keep
    // their own policy, and a focus value other than "click" or "tab" changes nothing.
    if (w->focusPolicy() == Qt::StrongFocus && (focus == "click" || focus == "tab")) {
        w->setFocusPolicy(focus == "click" ? Qt::ClickFocus : Qt::TabFocus);
    }
    if (boolAttr(n, "focusHome", false)) {
        addFocusHome(w);
    }
    if (const auto* name = n.find("name"))
        w->setObjectName(qs(*name));
    if (kind == Kind::Text) {
        // A text's margins: room kept between its edges and its text (a cut text is cut
        // inside them).
        if (const QMargins m = boxMarginsOf(n); !m.isNull()) {
            w->setContentsMargins(m);
        }
    }
    resetFromNode(w, kind, n, baseDir);
    if (kind == Kind::List) {
        auto* list = static_cast<KitListBox*>(w);
        if (const auto* v = n.find("rowHeight"))
            list->setRowHeight(toInt(*v));
        if (const auto* v = n.find("rowSpace"))
            list->setRowSpace(toInt(*v));
        if (const auto* v = n.find("template")) {
            list->setTemplatePath(resolvePath(qs(*v), baseDir));
        }
    }
    // Items are added inside Silent. Each item's data is its data attribute as a 64-bit integer,
    // with 0 when absent or not a number. Editability is set after the items are added.
    if (kind == Kind::Combo) {
        auto* c = static_cast<KitCombo*>(w);
        Silent quiet;
        for (const Node& item : n.children) {
            if (item.tag == "item") {
                c->addItem(qs(textAttr(item)),
                           QVariant::fromValue<qlonglong>(qs(item.attr("data", "0")).toLongLong()));
            }
        }
        c->setEditable(boolAttr(n, "editable", false));
        if (const auto* v = n.find("dropHeight"))
            c->setDropHeight(toInt(*v));
    }
}

}  // namespace

// One element on its way: made on the way down, placed and shown once its elements are made.
struct TreeBuild::Frame {
    // The node this frame builds. It points into the caller's tree, which must outlive the build.
    const Node* node = nullptr;
    // The inputs, copied from the parent's frame: its handle, its widget, the widget that holds
    // its box (its content for a scroll area) and its index in ctx.built.
    Handle parent = 0;
    QWidget* parentWidget = nullptr;
    QWidget* host = nullptr;
    int parentIndex = -1;
    // Set on the way down; a table or nameTable attribute on the node replaces it for the node and
    // all its elements.
    std::string table;  // the name table its elements inherit
    bool made = false;
    // Filled in by make. The handle comes from registration, and index stays -1 when ctx.built is
    // null.
    QWidget* widget = nullptr;
    Handle handle = 0;
    int index = -1;  // in ctx.built
    // Non-null only for container kinds. nextChild counts the node's children already pushed.
    QWidget* childHost = nullptr;
    std::size_t nextChild = 0;
};

// The stack starts with the root frame only. Nothing is built until advance runs.
TreeBuild::TreeBuild(const Node& node, Handle parent, QWidget* parentWidget, QWidget* host,
                     BuildContext& ctx)
    : m_ctx(ctx) {
    Frame f;
    f.node = &node;
    f.parent = parent;
    f.parentWidget = parentWidget;
    f.host = host;
    f.table = ctx.table;
    m_stack.push_back(std::move(f));
}

TreeBuild::~TreeBuild() = default;

// Each pass either makes the top frame, pushes its next child, or finishes and pops it, so a node
// is finished only after all its elements are. goOn is asked after each step except a push. A
// false answer pauses the build and returns false; a later call resumes where it stopped. It
// returns true once the stack is empty.
bool TreeBuild::advance(const std::function<bool()>& goOn) {
    while (!m_stack.empty()) {
        // This reference is not used after push_back, which may move the stack's frames.
        Frame& f = m_stack.back();
        if (!f.made) {
            // A skipped frame is popped unmade. Its parent's frame goes on with its next child,
            // and the skipped node's children are never visited.
            if (!make(f)) {
                m_stack.pop_back();  // an unknown tag: skipped with its elements
            }
        } else if (f.childHost != nullptr && f.nextChild < f.node->children.size()) {
            Frame child;
            child.node = &f.node->children[f.nextChild++];
            child.parent = f.handle;
            child.parentWidget = f.widget;
            child.host = f.childHost;
            child.parentIndex = f.index;
            child.table = f.table;
            m_stack.push_back(std::move(child));
            continue;  // a frame is made before anything else is asked
        } else {
            finish(f);
            m_stack.pop_back();
        }
        if (!m_stack.empty() && !goOn()) {
            return false;
        }
    }
    return true;
}

// ctx.makeWidget may supply the widget; if it gives null, createWidget makes one. The first widget
// made becomes the build's root, and the first handle registered becomes the root handle. The
// order matters: registration comes before hookSignals, whose lambdas find the handle, and before
// recordNode and rec, which need it.
bool TreeBuild::make(Frame& f) {
    const Node& n = *f.node;
    Kind kind = Kind::Element;
    if (!kindOf(n, kind)) {
        qWarning("kit: unknown element <%s> in a layout (skipped)", n.tag.c_str());
        return false;
    }
    BuildContext& ctx = m_ctx;
    const bool topLevel = f.parentWidget == nullptr;
    QWidget* w = ctx.makeWidget ? ctx.makeWidget(kind, n, f.host) : nullptr;
    if (w == nullptr)
        w = createWidget(kind, n, f.host);
    if (m_root == nullptr)
        m_root = w;

    // nameTable wins over table when a node has both.
    if (const auto* t = n.find("table"))
        f.table = *t;
    if (const auto* t = n.find("nameTable"))
        f.table = *t;
    const std::string name = n.attr("name");
    const int id = toInt(n.attr("id", "0"));
    // When ctx.registerNames is false, the element is registered with an empty table and name and
    // keeps only its id, which defaults to 0.
    const Handle h = registerWidget(w, kind, f.parent, ctx.registerNames ? f.table : std::string(),
                                    ctx.registerNames ? name : std::string(), id);
    if (m_rootHandle == 0)
        m_rootHandle = h;
    // Because make runs before any child of the node is pushed, a parent's index in ctx.built is
    // always lower than its children's.
    f.index = ctx.built ? static_cast<int>(ctx.built->size()) : -1;
    if (ctx.built != nullptr) {
        ctx.built->push_back(BuiltElement{w, kind, &n, f.parentIndex, h});
    }
    hookSignals(w, kind);
    applyCommon(w, kind, n, ctx.baseDir);
    recordNode(h, n, ctx.doc);
    // Radios sharing a group value share one exclusive QButtonGroup, kept in ctx for the whole
    // build and owned by the root widget. Auto-exclusivity is turned off so that only the group
    // decides which radio is checked.
    if (kind == Kind::Radio) {
        if (const auto* g = n.find("group")) {
            QButtonGroup*& group = ctx.radioGroups[*g];
            if (group == nullptr) {
                group = new QButtonGroup(m_root);
                group->setExclusive(true);
            }
            static_cast<QRadioButton*>(w)->setAutoExclusive(false);
            group->addButton(static_cast<QRadioButton*>(w), id);
        }
    }
    applySize(w, kind, n, topLevel);
    if (kind == Kind::Window && topLevel) {
        w->setWindowTitle(qs(n.attr("title", textAttr(n))));
    }
    f.made = true;
    f.widget = w;
    f.handle = h;
    // Children (a combo's items are not elements).
    if (kind == Kind::Window || kind == Kind::Element || kind == Kind::Scroll) {
        ElementRec* r = rec(h);
        f.childHost = r ? containerOf(*r) : w;
    }
    return true;
}

// Runs after all of the node's elements are finished. isRoot holds because only the root frame is
// left on the stack when the root is finished.
void TreeBuild::finish(Frame& f) {
    const Node& n = *f.node;
    QWidget* w = f.widget;
    const bool isRoot = m_stack.size() == 1;
    if (f.parentWidget != nullptr) {
        // When the caller collects ctx.built, the root is not placed here. Other elements are
        // always placed.
        if (!(isRoot && m_ctx.built != nullptr)) {
            placeChild(w, n, f.parentWidget, f.host);
        }
        // A non-root element that is not hidden here is shown with its parent, since Qt shows a
        // child when its parent is shown unless it was hidden explicitly.
        if ((isRoot && m_ctx.hiddenRoot) || !boolAttr(n, "visible", true)) {
            w->hide();  // explicitly: a parent shown again must not show it
        } else if (isRoot) {
            // Its elements were made inside it while it was hidden: they come with it, polished
            // and laid out once from the top, instead of one by one from the bottom.
            w->show();
        }
    }
    // A topmost element is marked and raised above the siblings present now.
    if (boolAttr(n, "topmost", false)) {
        setTopmostMark(w, true);
        w->raise();
    }
}

namespace {

// Runs a build to the end without pausing and returns the root's handle.
Handle buildRec(const Node& n, Handle parent, QWidget* parentWidget, QWidget* host,
                BuildContext& ctx) {
    TreeBuild build(n, parent, parentWidget, host, ctx);
    build.advance([] { return true; });
    return build.root();
}

}  // namespace

// A fixed width becomes a pixel column, and the mode is left at its default. Fill keeps its
// weight, and every other case gets weight 1.
ColumnSpec columnSpecOf(const Node& n) {
    const Length l = parseLength(n, "width", "layout.width");
    ColumnSpec spec;
    if (l.mode == Length::Fixed) {
        spec.px = l.px;
    } else {
        // fill, a weight, auto or nothing: the column takes a share of the free width.
        spec.mode = ColumnSpec::Fill;
        spec.weight = l.mode == Length::Fill ? l.weight : 1;
    }
    return spec;
}

// The first non-empty value of margins, padding or layout.padding is used, for example "4" or
// "4,8". With none, the margins are null.
QMargins boxMarginsOf(const Node& n) {
    std::string m = n.attr("margins");
    if (m.empty())
        m = n.attr("padding");
    if (m.empty())
        m = n.attr("layout.padding");
    return m.empty() ? QMargins() : parseMargins(m);
}

// The spacing attribute, 0 when absent or not a number.
int boxSpacingOf(const Node& n) {
    return toInt(n.attr("spacing", "0"));
}

// The first of text, caption and content that is present wins, even an empty one; only when none
// is present does the node's body text count.
std::string textAttr(const Node& n) {
    if (const auto* v = n.find("text"))
        return *v;
    if (const auto* v = n.find("caption"))
        return *v;
    if (const auto* v = n.find("content"))
        return *v;
    return n.body;
}

// An empty or absolute path is returned unchanged. A relative one is tried in order against
// baseDir, the application's directory and its image/common folder, and the first that exists is
// returned. If none exists, the path comes back as given.
QString resolvePath(const QString& path, const QString& baseDir) {
    if (path.isEmpty() || QFileInfo(path).isAbsolute()) {
        return path;
    }
    if (!baseDir.isEmpty()) {
        const QString p = baseDir + QLatin1Char('/') + path;
        if (QFileInfo::exists(p))
            return p;
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& p :
         {appDir + QLatin1Char('/') + path, appDir + QStringLiteral("/image/common/") + path}) {
        if (QFileInfo::exists(p))
            return p;
    }
    return path;
}

// A scroll area's children live in its content widget. Every other kind holds its children itself,
// as does a scroll area with no content.
QWidget* containerOf(const ElementRec& r) {
    if (r.kind == Kind::Scroll) {
        if (auto* s = qobject_cast<QScrollArea*>(r.widget); s != nullptr && s->widget()) {
            return s->widget();
        }
    }
    return r.widget;
}

// Registers the widget and installs the shared event filter on it. Inner widgets that receive the
// input events (scroll viewports, a scroll area's content, an editable combo's line edit) are
// aliased to the same handle, so their events map to this element.
Handle registerWidget(QWidget* w, Kind kind, Handle parent, const std::string& table,
                      const std::string& name, int id) {
    const Handle h = reg().add(w, kind, parent, table, name, id);
    w->installEventFilter(EventFilter::instance());
    auto addAlias = [h](QObject* o) {
        reg().alias(o, h);
        o->installEventFilter(EventFilter::instance());
    };
    switch (kind) {
        case Kind::MultiEdit:
        case Kind::Editor:
        case Kind::List:
            addAlias(static_cast<QAbstractScrollArea*>(w)->viewport());
            break;
        case Kind::Scroll:
            addAlias(static_cast<QAbstractScrollArea*>(w)->viewport());
            if (auto* content = static_cast<QScrollArea*>(w)->widget())
                addAlias(content);
            break;
        case Kind::Combo:
            if (auto* le = static_cast<QComboBox*>(w)->lineEdit())
                addAlias(le);
            break;
        default:
            break;
    }
    return h;
}

// The first pass only checks whether any line is longer than 32767 characters; the second keeps at
// most that many characters of each line. Newlines are kept, including a trailing one: for "a\n",
// the pass at start 2 finds an empty last line and adds no newline. A 40000-character line keeps
// its first 32767 characters.
QString linesCut(const QString& text) {
    constexpr qsizetype kLongestLine = 32767;  // a line edit's own limit
    const auto lineEnd = [&text](qsizetype start) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        return end < 0 ? text.size() : end;
    };
    bool anyTooLong = false;
    for (qsizetype start = 0; start <= text.size() && !anyTooLong; start = lineEnd(start) + 1) {
        anyTooLong = lineEnd(start) - start > kLongestLine;
    }
    if (!anyTooLong) {
        return text;  // the usual case: no copy
    }
    QString out;
    for (qsizetype start = 0; start <= text.size(); start = lineEnd(start) + 1) {
        const qsizetype end = lineEnd(start);
        out += QStringView(text).mid(start, std::min(end - start, kLongestLine));
        if (end < text.size()) {
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// The whole update runs inside Silent, so it raises no EditChanged. It returns true for the kinds
// that take a text and false for the rest (pictures, lists, plain elements, scroll areas).
bool setElementText(ElementRec& r, const QString& whole, CutWhen cut) {
    Silent quiet;
    // A text set anew is the element's own, not a cut of a list cell (see KitListBox).
    clearDynamicProperty(r.widget, "kdCutCell");
    // A button or shape text lays out all it is given: a long text is shown cut, and the whole
    // text is kept for kit::text (copies, texts sent back).
    QString text = whole;
    const bool shown = r.kind == Kind::Button || r.kind == Kind::Check || r.kind == Kind::Radio ||
                       r.kind == Kind::Text;
    // An eliding element keeps the whole text in kdWholeText and is cut either at once or only
    // when CutWhen::Now is not given.
    if (shown && isElided(r.widget)) {
        r.widget->setProperty("kdWholeText", whole);
        if (cut == CutWhen::Now) {
            applyElide(r.widget);
        }
        // Its size hint counts the whole text: a box laying it out learns of it now (a widget
        // the style sheet polishes would tell it again as it is polished; one painting itself
        // is not).
        if (r.widget->parentWidget() != nullptr && r.widget->parentWidget()->layout() != nullptr) {
            r.widget->updateGeometry();
        }
        return true;
    }
    // Without eliding, a shown text longer than kShownTextLimit is cut to that many characters
    // plus an ellipsis, with the whole kept aside. A short text clears any whole text left from
    // before.
    if (shown) {
        if (whole.size() > kShownTextLimit) {
            text = whole.left(kShownTextLimit) + QStringLiteral("…");
            r.widget->setProperty("kdWholeText", whole);
        } else {
            clearDynamicProperty(r.widget, "kdWholeText");
        }
    }
    switch (r.kind) {
        case Kind::Button:
        case Kind::Check:
        case Kind::Radio: {
            auto* b = static_cast<QAbstractButton*>(r.widget);
            // Setting the same text again is skipped.
            if (b->text() != text)
                b->setText(text);
            return true;
        }
        case Kind::Edit: {
            auto* e = static_cast<QLineEdit*>(r.widget);
            e->setText(text);
            // Cut at the edit's maximum length (32,767 unless the layout sets one): the whole
            // text is what goes back while the user leaves it be.
            e->setProperty("kdSetText",
                           e->text().size() < text.size() ? QVariant(text) : QVariant());
            // An edit shows the start of a text set into it (a key, an address), not its tail,
            // unless the user is typing in it: the cursor stays at the end he types at.
            if (e->isReadOnly() || e->window()->focusWidget() != e) {
                e->setCursorPosition(0);
            }
            return true;
        }
        case Kind::MultiEdit:
        case Kind::Editor: {
            auto* e = static_cast<QPlainTextEdit*>(r.widget);
            // A line of a megabyte is laid out whole at every change (seconds each time, more
            // with mixed scripts): multi-line edits and code editors show their lines cut as a
            // line edit would; the text set is what goes back while the user leaves it be.
            e->setPlainText(linesCut(text));
            // Unlike a line edit, the set text is always kept here, cut or not. Marking the
            // document unmodified means the text just set does not count as a user change.
            e->setProperty("kdSetText", text);
            e->document()->setModified(false);
            return true;
        }
        case Kind::Text: {
            auto* l = static_cast<QLabel*>(r.widget);
            if (l->text() != text)
                l->setText(text);
            return true;
        }
        // An editable combo shows the text as its edit text. A non-editable one selects the item
        // whose text matches exactly; with no match the selection stays, yet true is still
        // returned.
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(r.widget);
            if (c->isEditable()) {
                c->setEditText(text);
            } else {
                const int i = c->findText(text, Qt::MatchExactly);
                if (i >= 0)
                    c->setCurrentIndex(i);
            }
            return true;
        }
        case Kind::Window:
            r.widget->setWindowTitle(text);
            return true;
        default:
            return false;
    }
}

// Brings a widget back to what its node says. It drops the three kept texts and then applies the
// text, states, tooltip and style again. Values are compared before they are set, so an unchanged
// widget is not updated needlessly. It runs inside Silent.
void resetFromNode(QWidget* w, Kind kind, const Node& n, const QString& baseDir) {
    Silent quiet;
    clearDynamicProperty(w, "kdWholeText");
    clearDynamicProperty(w, "kdElidedTip");
    clearDynamicProperty(w, "kdSetText");
    const std::string text = textAttr(n);
    switch (kind) {
        case Kind::Button:
        case Kind::Check:
        case Kind::Radio: {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text() != qs(text))
                b->setText(qs(text));
            const bool checked = boolAttr(n, "checked", false);
            if (b->isChecked() != checked)
                b->setChecked(checked);
            if (const auto* icon = n.find("icon")) {
                b->setIcon(QIcon(resolvePath(qs(*icon), baseDir)));
            }
            break;
        }
        case Kind::Edit: {
            auto* e = static_cast<QLineEdit*>(w);
            e->setText(qs(text));
            e->setPlaceholderText(qs(n.attr("placeholder")));
            e->setReadOnly(boolAttr(n, "readonly", false));
            e->setEchoMode(boolAttr(n, "password", false) ? QLineEdit::Password
                                                          : QLineEdit::Normal);
            // A maxLength below 1 is raised to 1.
            if (const auto* v = n.find("maxLength"))
                e->setMaxLength(std::max(1, toInt(*v)));
            break;
        }
        case Kind::MultiEdit:
        case Kind::Editor: {
            auto* e = static_cast<QPlainTextEdit*>(w);
            e->setPlainText(qs(text));
            e->setPlaceholderText(qs(n.attr("placeholder")));
            e->setReadOnly(boolAttr(n, "readonly", false));
            // Wrapping defaults on for a multi-line edit. A code editor keeps the no-wrap mode set
            // in createWidget.
            if (kind == Kind::MultiEdit) {
                e->setLineWrapMode(boolAttr(n, "wrap", true) ? QPlainTextEdit::WidgetWidth
                                                             : QPlainTextEdit::NoWrap);
            }
            break;
        }
        case Kind::Text: {
            auto* l = static_cast<QLabel*>(w);
            if (l->text() != qs(text))
                l->setText(qs(text));
            l->setWordWrap(boolAttr(n, "wrap", false));
            if (const auto* a = n.find("textAlign")) {
                Qt::Alignment al = parseAlign(*a);
                // A horizontal-only alignment gets vertical centring, so "right" gives
                // AlignRight|AlignVCenter.
                if (!(al & Qt::AlignVertical_Mask))
                    al |= Qt::AlignVCenter;
                l->setAlignment(al);
            }
            break;
        }
        case Kind::Picture:
        case Kind::Gif:
            if (const auto* src = n.find("src")) {
                static_cast<KitPicture*>(w)->loadFile(resolvePath(qs(*src), baseDir));
            }
            break;
        default:
            break;
    }
    const bool enabled = boolAttr(n, "enabled", true);
    if (w->isEnabled() != enabled)
        w->setEnabled(enabled);
    // A tooltip missing from the node clears one set before, and an empty style attribute clears
    // the widget's style sheet.
    if (const auto* t = n.find("tooltip")) {
        w->setToolTip(qs(*t));
    } else if (!w->toolTip().isEmpty()) {
        w->setToolTip(QString());
    }
    const QString style = qs(n.attr("style"));
    if (w->styleSheet() != style)
        w->setStyleSheet(style);
    // Any text colour set on a ButtonLook widget is cleared.
    if (auto* button = dynamic_cast<ButtonLook*>(w)) {
        button->setTextColor(std::nullopt);
    }
}

// Drops the polish requests already posted for root and every widget below it.
void holdPolish(QWidget* root) {
    QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
    }
}

// Like buildElement, but with the parent widget and host given directly instead of looked up from
// a handle.
Handle buildElementIn(const Node& node, Handle parent, QWidget* parentWidget, QWidget* host,
                      BuildContext& ctx) {
    return buildRec(node, parent, parentWidget, host, ctx);
}

// The order matters: root is raised first, then the topmost siblings are raised over it, and only
// then is it placed and given its visibility. A topmost root is raised once more to the very top.
void placeRoot(QWidget* root, const Node& node, QWidget* parentWidget, QWidget* host) {
    // Above the siblings made since it was built, below the topmost ones: where a root built
    // now would stand.
    root->raise();
    raiseTopmost(host);
    placeChild(root, node, parentWidget, host);
    root->setVisible(boolAttr(node, "visible", true));
    if (boolAttr(node, "topmost", false)) {
        root->raise();
    }
}

// A root that is not <layout> is the content itself. Under <layout>, the first child that is not
// an <item> is the content, and null means there is none.
const Node* contentOf(const LayoutDoc& doc) {
    if (doc.root.tag != "layout") {
        return &doc.root;
    }
    for (const Node& c : doc.root.children) {
        if (c.tag != "item") {
            return &c;
        }
    }
    return nullptr;
}

// Works out the name table of each built element with the same rule as make: the parent's table,
// replaced by table and then by nameTable. This relies on each parent coming before its children
// in built, which make ensures.
std::vector<std::string> nameTables(const std::vector<BuiltElement>& built,
                                    const std::string& table) {
    std::vector<std::string> tables;
    tables.reserve(built.size());
    for (const BuiltElement& e : built) {
        std::string t = e.parentIndex < 0 ? table : tables[static_cast<size_t>(e.parentIndex)];
        if (const auto* v = e.node->find("table"))
            t = *v;
        if (const auto* v = e.node->find("nameTable"))
            t = *v;
        tables.push_back(std::move(t));
    }
    return tables;
}

// The record keeps a pointer to node and shares ownership of doc, so doc must be the tree that
// node belongs to for the pointer to stay valid. An unknown handle is ignored.
void recordNode(Handle h, const Node& node, const std::shared_ptr<const LayoutDoc>& doc) {
    if (ElementRec* r = rec(h)) {
        r->baseStyle = qs(node.attr("style"));
        r->node = &node;
        r->doc = doc;
    }
}

// Parent 0 builds a top-level tree. A parent handle with no record builds nothing and returns 0.
// hostOverride, when given, replaces the parent's container as the host.
Handle buildElement(const Node& node, Handle parent, BuildContext& ctx, QWidget* hostOverride) {
    QWidget* parentWidget = nullptr;
    QWidget* host = nullptr;
    if (parent != 0) {
        ElementRec* pr = rec(parent);
        if (pr == nullptr) {
            return 0;
        }
        parentWidget = pr->widget;
        host = hostOverride ? hostOverride : containerOf(*pr);
    }
    return buildRec(node, parent, parentWidget, host, ctx);
}

}  // namespace kd::kit::detail
