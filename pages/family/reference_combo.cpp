/*
 * Fills a reference combo from a cached copy of its list or from a service request. fill stamps a
 * fresh fill number on the combo element, puts the fixed items and the held choice, and then
 * either delivers a parsed cache entry at once or sends the list request (with "appid" for the
 * per-software lists). The reply goes through a routine that drops it when the element is gone or
 * a later fill has restamped it. fillFrom then either falls back to putFixed or puts the fixed
 * items followed by the reply's "data" rows, and finally selects the held id. bind attaches the
 * optional selection routine that drives chains.
 */
#include "pages/family/reference_combo.h"

#include <memory>
#include <utility>

#include "service/reference_cache.h"
#include "ui/combo_helpers.h"

namespace kd {
namespace {

const char* apiOf(ReferenceList list) {
    switch (list) {
        case ReferenceList::software:
            return "getAppGroup";
        case ReferenceList::userGroups:
            return "getAppUserGroupInfo";
        case ReferenceList::cardTypes:
            return "getAppCardsGroup";
        case ReferenceList::agents:
            return "getAppAgnetGroupInfo";
    }
    // Reached only for a value outside the enum.
    return "";
}

// The cache key of the list; "" for the lists that are never cached.
std::string cacheKeyOf(ReferenceList list, std::int64_t owner) {
    switch (list) {
        case ReferenceList::software:
            return std::string(kAppGroupKey);
        case ReferenceList::userGroups:
            return userGroupCacheKey(owner);
        case ReferenceList::cardTypes:
        case ReferenceList::agents:
            break;
    }
    return {};
}

constexpr std::string_view kFillProperty = "referenceFill";

// With no held id, the first item is selected; an empty combo with no held id is left with nothing
// selected.
void selectHeld(kit::Handle combo, const HeldChoice& held) {
    if (held.id) {
        comboSelectById(combo, *held.id);
    } else if (kit::comboCount(combo) > 0) {
        kit::comboSelect(combo, 0);
    }
}

// Only these two lists are per software, so only their requests carry "appid".
bool ownsList(ReferenceList list) {
    return list == ReferenceList::userGroups || list == ReferenceList::cardTypes;
}

}  // namespace

ReferenceCombo::ReferenceCombo(ReferenceComboSpec spec) : m_spec(std::move(spec)) {}

void ReferenceCombo::bind(const ViewSlot& view) const {
    if (!m_spec.onSelected) {
        return;
    }
    const kit::Handle combo = view.element(m_spec.element);
    // The handler holds its own copy of the selection routine and turns the picked index into that
    // item's id.
    registerComboSelectHandler(combo, [combo, onSelected = m_spec.onSelected](int index) {
        onSelected(comboIdAt(combo, index));
    });
}

void ReferenceCombo::putFixed(kit::Handle combo, const HeldChoice& held) const {
    comboClear(combo);
    bool heldShown = false;
    for (const ComboItem& item : m_spec.fixedItems) {
        comboAddItem(combo, item.caption, item.id);
        heldShown = heldShown || item.id == held.id;
    }
    // On the fallback path, either flag keeps the held id: held 7 with fixed items {-1} adds an
    // item 7 with the held caption, which is then selected.
    if (held.id && (held.keepAsItem || held.keepWhenFailed) && !heldShown) {
        comboAddItem(combo, held.caption, *held.id);
    }
    selectHeld(combo, held);
}

void ReferenceCombo::fillFrom(const ViewSlot& view, ViewReply& reply, std::int64_t owner,
                              const HeldChoice& held) const {
    const kit::Handle combo = view.element(m_spec.element);
    if (!reply.ok) {
        putFixed(combo, held);
        return;
    }
    const std::string key = cacheKeyOf(m_spec.list, owner);
    // A delivered cache entry has "cache" set to 1, so a list read from the cache is never put
    // back; only a fresh reply of a cached list kind is stored.
    if (m_spec.storeFresh && !key.empty() && reply.doc.getInt("cache") == 0) {
        cachePut(key, reply.doc.toJson(), kReferenceCacheSeconds);
    }
    comboClear(combo);
    bool heldListed = false;
    for (const ComboItem& item : m_spec.fixedItems) {
        comboAddItem(combo, item.caption, item.id);
        heldListed = heldListed || item.id == held.id;
    }
    const int count = reply.doc.count("data");
    for (int i = 0; i < count; ++i) {
        const std::string base = "data[" + std::to_string(i) + "].";
        const std::int64_t id = reply.doc.getInt64(base + "id");
        comboAddItem(combo, reply.doc.getText(base + "name"), id);
        heldListed = heldListed || id == held.id;
    }
    // After a successful list only keepAsItem re-adds a missing held id; keepWhenFailed alone lets
    // the list decide.
    if (held.id && held.keepAsItem && !heldListed) {
        comboAddItem(combo, held.caption, *held.id);
    }
    selectHeld(combo, held);
}

void ReferenceCombo::fill(const ViewSlot& view, std::int64_t owner, HeldChoice held,
                          std::function<void(bool ok)> done) {
    if (!view.isLive()) {
        return;
    }
    // The fill's number lives on the combo element itself, so fills of the same description
    // in two open views never drop each other's lists.
    const kit::Handle combo = view.element(m_spec.element);
    // Example: fills 3 and 4 of one combo are both in flight; the element now holds "4", so reply
    // 3 gets done(false) and is dropped.
    const std::string generation = std::to_string(++m_fills);
    kit::setProperty(combo, kFillProperty, generation);
    putFixed(combo, held);
    // Captures this and the view by reference, so both must still exist when a sent request's
    // reply arrives.
    auto deliver = [this, &view, combo, generation, owner, held, done](ViewReply& reply) {
        if (!kit::isLive(combo) || kit::property(combo, kFillProperty) != generation) {
            if (done) {
                done(false);  // an answer for an earlier choice: a later fill follows
            }
            return;
        }
        fillFrom(view, reply, owner, held);
        if (done) {
            done(reply.ok);
        }
    };

    // The software list is taken from the cache by every combo; a user-group list only by the
    // combos that keep it there (the others ask the service each time).
    const bool readsCache = m_spec.list == ReferenceList::software || m_spec.storeFresh;
    const std::string key = readsCache ? cacheKeyOf(m_spec.list, owner) : std::string();
    // A parsable cache entry is delivered synchronously and returns before any request; text that
    // does not parse falls through to the request.
    if (const std::string cached = key.empty() ? std::string() : cacheGet(key); !cached.empty()) {
        ViewReply reply;
        if (reply.doc.parse(cached)) {
            reply.doc.setInt("cache", 1);
            reply.ok = true;
            deliver(reply);
            return;
        }
    }
    JsonDocument request = sessionRequest();
    if (ownsList(m_spec.list)) {
        request.setInt64("appid", owner);
    }
    SendOptions options;
    options.loading = m_spec.loading;
    options.failure = m_spec.failure;
    // When the send fails, deliver never runs, so done is told here.
    if (!view.send(apiOf(m_spec.list), request, deliver, options) && done) {
        done(false);  // not sent: a loading layer was up
    }
}

}  // namespace kd
