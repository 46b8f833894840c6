/*
 * Keeps three maps in step: records by handle, each widget or alias object to its handle, and
 * "@table:name" keys to the handles bearing that name, oldest first. add links a new record under
 * its parent and connects the widget's destroyed signal to remove, so a destroyed widget takes its
 * record and every record below it out. Each public call holds the mutex for its work, and
 * removeLocked recurses while the lock is already held.
 */
#include "kit/registry.h"

#include <algorithm>

namespace kd::kit::detail {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

Handle Registry::add(QWidget* w, Kind kind, Handle parent, const std::string& table,
                     const std::string& name, int id) {
    auto r = std::make_unique<ElementRec>();
    ElementRec* raw = r.get();
    std::lock_guard lock(m_mutex);
    // m_next starts at 1000, so the first handle is 1001 and 0 never names an element.
    const Handle h = ++m_next;
    raw->handle = h;
    raw->widget = w;
    raw->kind = kind;
    raw->parent = parent;
    raw->table = table;
    raw->name = name;
    raw->id = id;
    if (parent != 0) {
        auto it = m_elements.find(parent);
        if (it != m_elements.end()) {
            it->second->children.push_back(h);
        } else {
            // A parent with no record is dropped, and the element becomes a root.
            raw->parent = 0;
        }
    }
    // A widget added twice maps to the newer handle.
    m_objects[w] = h;
    if (!table.empty() && !name.empty()) {
        m_names["@" + table + ":" + name].push_back(h);
    }
    raw->destroyedConn =
        QObject::connect(w, &QObject::destroyed, [h] { Registry::instance().remove(h); });
    m_elements.emplace(h, std::move(r));
    return h;
}

void Registry::alias(QObject* o, Handle h) {
    std::lock_guard lock(m_mutex);
    auto it = m_elements.find(h);
    if (it == m_elements.end()) {
        return;
    }
    it->second->aliases.push_back(o);
    m_objects[o] = h;
}

void Registry::removeLocked(Handle h) {
    auto it = m_elements.find(h);
    if (it == m_elements.end()) {
        return;
    }
    // The record is erased before its children go, so each child's removal finds no parent to
    // unlink from, and a second removal of the same handle returns early.
    std::unique_ptr<ElementRec> r = std::move(it->second);
    m_elements.erase(it);
    for (Handle c : r->children) {
        removeLocked(c);
    }
    if (r->parent != 0) {
        auto p = m_elements.find(r->parent);
        if (p != m_elements.end()) {
            auto& ch = p->second->children;
            ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
        }
    }
    if (!r->table.empty() && !r->name.empty()) {
        auto n = m_names.find("@" + r->table + ":" + r->name);
        if (n != m_names.end()) {
            auto& v = n->second;
            v.erase(std::remove(v.begin(), v.end(), h), v.end());
            if (v.empty()) {
                m_names.erase(n);
            }
        }
    }
    auto dropObject = [&](const QObject* o) {
        auto ob = m_objects.find(o);
        // An object now mapped to a newer handle keeps that entry.
        if (ob != m_objects.end() && ob->second == h) {
            m_objects.erase(ob);
        }
    };
    dropObject(r->widget);
    for (const QObject* o : r->aliases) {
        dropObject(o);
    }
    // Without this, a widget outliving its record would call remove again when destroyed.
    QObject::disconnect(r->destroyedConn);
}

void Registry::remove(Handle h) {
    std::lock_guard lock(m_mutex);
    removeLocked(h);
}

ElementRec* Registry::find(Handle h) {
    if (h == 0) {
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    auto it = m_elements.find(h);
    return it == m_elements.end() ? nullptr : it->second.get();
}

QWidget* Registry::widget(Handle h) {
    ElementRec* r = find(h);
    return r ? r->widget : nullptr;
}

Handle Registry::handleOf(const QObject* o) const {
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(o);
    return it == m_objects.end() ? 0 : it->second;
}

bool Registry::isLive(Handle h) const {
    std::lock_guard lock(m_mutex);
    return h != 0 && m_elements.count(h) != 0;
}

Handle Registry::byName(std::string_view path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_names.find(std::string(path));
    if (it == m_names.end() || it->second.empty()) {
        return 0;
    }
    // With several elements of one name, the newest wins.
    return it->second.back();
}

Handle Registry::byNameUnder(Handle root, std::string_view path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_names.find(std::string(path));
    if (root == 0 || it == m_names.end()) {
        return 0;
    }
    // Newest candidate first: climbs its parent chain until it meets root or a handle with no
    // record.
    for (auto h = it->second.rbegin(); h != it->second.rend(); ++h) {
        for (Handle up = *h; up != 0;) {
            if (up == root) {
                return *h;
            }
            auto e = m_elements.find(up);
            up = e == m_elements.end() ? 0 : e->second->parent;
        }
    }
    return 0;
}

std::vector<Handle> Registry::all() const {
    std::lock_guard lock(m_mutex);
    std::vector<Handle> out;
    out.reserve(m_elements.size());
    for (const auto& [h, r] : m_elements) {
        out.push_back(h);
    }
    // The hash map has no order; sorting lists handles in the order they were added.
    std::sort(out.begin(), out.end());
    return out;
}

void Registry::clear() {
    std::lock_guard lock(m_mutex);
    for (auto& [h, r] : m_elements) {
        QObject::disconnect(r->destroyedConn);
    }
    m_elements.clear();
    m_objects.clear();
    m_names.clear();
}

}  // namespace kd::kit::detail
