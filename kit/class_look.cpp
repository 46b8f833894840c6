#include "kit/class_look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <map>

#include "kit/dynamic_property.h"

namespace kd::kit::detail {
namespace {

struct Looks {
    QWidget* host = nullptr;  // a hidden window holding the parents of the stand-ins
    std::map<QString, QWidget*> parents;
    std::map<QString, ClassLook> looks;
};

Looks& looks() {
    static Looks l;
    return l;
}

// Gone with the application: the stand-ins are widgets.
void dropLooks() {
    Looks& l = looks();
    delete l.host;
    l.host = nullptr;
    l.parents.clear();
    l.looks.clear();
}

QString classOf(const QObject* o) {
    return o == nullptr ? QString() : dynamicProperty(o, "class").toString();
}

QWidget* parentOfClass(const QString& cls) {
    Looks& l = looks();
    if (l.host == nullptr) {
        l.host = new QWidget();
        l.host->setObjectName(QStringLiteral("kdClassLooks"));
        qAddPostRoutine(dropLooks);
    }
    // A reference into the map: the first ask for a class inserts a null entry, which the new
    // parent then fills.
    QWidget*& parent = l.parents[cls];
    if (parent == nullptr) {
        parent = new QWidget(l.host);
        // With an empty class no property is set, so the parent matches only the rules that ask
        // for no class.
        if (!cls.isEmpty()) {
            parent->setProperty("class", cls);
        }
        parent->ensurePolished();
    }
    return parent;
}

// The size limits the style sheet's polish sets, in the order it sets them, with the marks it
// leaves (it clears what it set when its rules change).
struct SizeLimit {
    const char* mark;
    int (*get)(const QWidget& w);
    void (*set)(QWidget& w, int value);
};
const SizeLimit kSizeLimits[] = {
    {"_q_stylesheet_minw", [](const QWidget& w) { return w.minimumWidth(); },
     [](QWidget& w, int value) { w.setMinimumWidth(value); }},
    {"_q_stylesheet_minh", [](const QWidget& w) { return w.minimumHeight(); },
     [](QWidget& w, int value) { w.setMinimumHeight(value); }},
    {"_q_stylesheet_maxw", [](const QWidget& w) { return w.maximumWidth(); },
     [](QWidget& w, int value) { w.setMaximumWidth(value); }},
    {"_q_stylesheet_maxh", [](const QWidget& w) { return w.maximumHeight(); },
     [](QWidget& w, int value) { w.setMaximumHeight(value); }},
};

}  // namespace

bool onlyTheAppStyleSheetReaches(const QWidget& w) {
    return w.styleSheet().isEmpty() && w.style() == QApplication::style();
}

const ClassLook* classLook(ClassLook::Type type, const QWidget& w) {
    if (!onlyTheAppStyleSheetReaches(w) || QCoreApplication::closingDown()) {
        return nullptr;
    }
    const QWidget* parent = w.parentWidget();
    // A scroll area's content has rules of its own, by its place.
    if (parent != nullptr && qobject_cast<const QScrollArea*>(parent->parentWidget()) != nullptr) {
        return nullptr;
    }
    return &lookOf(type, w);
}

const ClassLook& lookOf(ClassLook::Type type, const QWidget& w) {
    const QWidget* parent = w.parentWidget();
    const QString cls = classOf(&w);
    const QString parentCls = classOf(parent);
    const QString kind = dynamicProperty(&w, "kdKind").toString();
    const bool row = dynamicProperty(&w, "kdRow").toBool();
    // The newlines keep class and parent class from running into each other. For example, type 0
    // with no row mark, kind K, class C and parent class P gives "0-K\nC\nP".
    const QString key = QString::number(static_cast<int>(type)) + QLatin1Char(row ? 'r' : '-') +
                        kind + QLatin1Char('\n') + cls + QLatin1Char('\n') + parentCls;
    Looks& l = looks();
    auto it = l.looks.find(key);
    if (it != l.looks.end()) {
        return it->second;
    }
    QWidget* standInParent = parentOfClass(parentCls);
    QWidget* standIn = nullptr;
    if (type == ClassLook::Type::PushButton) {
        standIn = new QPushButton(standInParent);
    } else if (type == ClassLook::Type::Text) {
        auto* label = new QLabel(standInParent);
        label->setTextFormat(Qt::PlainText);
        standIn = label;
    } else {
        standIn = new QWidget(standInParent);
        standIn->setAttribute(Qt::WA_StyledBackground, true);
    }
    if (!kind.isEmpty()) {
        standIn->setProperty("kdKind", kind);
    }
    if (row) {
        standIn->setProperty("kdRow", true);
    }
    if (!cls.isEmpty()) {
        standIn->setProperty("class", cls);
    }
    standIn->resize(100, 40);
    standIn->ensurePolished();
    ClassLook look;
    look.standIn = standIn;
    look.font = standIn->font();
    look.palette = standIn->palette();
    look.mouseTracking = standIn->hasMouseTracking();
    look.hover = standIn->testAttribute(Qt::WA_Hover);
    if (auto* button = qobject_cast<QPushButton*>(standIn)) {
        look.iconSize = button->iconSize();
    }
    for (std::size_t i = 0; i < look.limits.size(); ++i) {
        const SizeLimit& limit = kSizeLimits[i];
        // Only limits the polish marked as its own are kept. The rest stay -1, so takeClassLook
        // leaves them alone on the real widget.
        look.limits[i] = dynamicProperty(standIn, limit.mark).toBool() ? limit.get(*standIn) : -1;
    }
    look.bareText = !standIn->testAttribute(Qt::WA_StyledBackground) &&
                    standIn->contentsRect() == standIn->rect();
    // A std::map keeps its elements in place, so the returned reference stays valid until
    // dropLooks empties the map.
    return l.looks.emplace(key, look).first->second;
}

void takeClassLook(QWidget& w, const ClassLook& look) {
    if (w.font() != look.font) {
        w.setFont(look.font);
    }
    if (auto* button = qobject_cast<QPushButton*>(&w)) {
        button->setIconSize(look.iconSize);
    }
    if (look.hover) {
        w.setAttribute(Qt::WA_Hover);
    }
    if (look.mouseTracking) {
        w.setMouseTracking(true);
    }
    for (std::size_t i = 0; i < look.limits.size(); ++i) {
        if (look.limits[i] >= 0) {
            // The mark is set as well, so the style sheet treats the limit as one it set itself
            // and clears it when its rules change.
            w.setProperty(kSizeLimits[i].mark, true);
            kSizeLimits[i].set(w, look.limits[i]);
        }
    }
}

}  // namespace kd::kit::detail
