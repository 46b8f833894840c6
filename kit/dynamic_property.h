#pragma once
// The kit's marks on widgets (a fixed side, a whole text) are dynamic properties that most
// widgets lack. QObject::property searches the class's declared properties by name before the
// dynamic ones: asking for an absent mark on every widget cost more than the work it guards.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>

namespace kd::kit::detail {

inline bool hasDynamicProperty(const QObject* o, const char* name) {
    const QList<QByteArray> names = o->dynamicPropertyNames();  // shared, not copied
    for (const QByteArray& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// The value of a dynamic property; invalid when the object has none of that name.
inline QVariant dynamicProperty(const QObject* o, const char* name) {
    return hasDynamicProperty(o, name) ? o->property(name) : QVariant();
}

// Removes a dynamic property (nothing to do when the object has none of that name).
inline void clearDynamicProperty(QObject* o, const char* name) {
    if (hasDynamicProperty(o, name)) {
        o->setProperty(name, QVariant());
    }
}

}  // namespace kd::kit::detail
