/*
 * Implements the node layer under the document: allocation, reference counts, typed setters,
 * container lists, member lookup, deep copy and value reads. Nodes come from a slab, and element
 * nodes are allocated shorter than keyed nodes because they have no key fields. Each container
 * holds a growable array of child pointers. An object also gets an open-addressing hash index once
 * it has more than sixteen members. Functions that store a child take over the caller's reference
 * and release the child if storing throws. Freeing and copying walk the tree with an explicit list
 * or stack rather than recursion, so depth does not use the call stack.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "service/json/json_number.h"
#include "service/json/json_slab.h"
#include "service/json/json_tree.h"

namespace kd {

// Hash index of an object's members, kept once the object has more than a few of them
// (a short object is searched through its member order, which is faster). Open addressing
// with linear probing; a slot holds a member's place in the member list, so that a member
// found by its key is replaced where it stands without a search of the list. Whatever moves
// members within the list (an insertion or removal before the end, a sort) re-indexes.
class JsonMemberIndex {
public:
    // Slot count minus one. The count is a power of two (indexCapacityFor starts at 32 and
    // doubles), so masking a hash gives a slot.
    std::uint32_t mask = 0;
    // Filled slots. indexAppended and addMember keep this at no more than three quarters of the
    // slots, which keeps probe chains short and always leaves an empty slot to stop a probe.
    std::uint32_t used = 0;
    std::uint32_t* slots = nullptr;  // place + 1; 0: empty
};

namespace {

// allocNode allocates only jsonElementNodeSize bytes for an element node. If the key fields began
// anywhere else, an element node's own fields would reach past its block.
static_assert(offsetof(JsonNode, keyHash) == jsonElementNodeSize,
              "an element node ends where the key fields begin");

// The offset is read before the destructor runs, because the node's members may not be read
// afterwards. Payload and key are not freed here; freeDead frees them first.
void freeNode(JsonNode* node) noexcept {
    const std::uint32_t offset = node->slabOffset;
    node->~JsonNode();
    jsonSlabFree(node, offset);
}

// addMember builds the index once the count exceeds this, that is, on the seventeenth member.
constexpr std::uint32_t indexFrom = 16;  // members an object holds before it gets an index

// Zeroing leaves a container with count, capacity, items and index all zero. makeNodeObject and
// makeNodeArray rely on this after freeContent, so a converted node starts as an empty list.
void zeroPayload(JsonNode* node) noexcept {
    std::memset(static_cast<void*>(&node->payload), 0, sizeof node->payload);
}

// Keyed nodes, which can be object members, get the full size. The count starts at one, which is
// the caller's reference. Value and literal are set by the makers that call this.
JsonNode* allocNode(JsonType type, JsonSlot slot) {
    const bool keyed = slot == JsonSlot::keyed;
    std::uint32_t offset = 0;
    void* block = jsonSlabAlloc(keyed ? sizeof(JsonNode) : jsonElementNodeSize, offset);
    // Default-initialised: an element node's memory ends before the key fields, which are
    // never touched unless the node is keyed.
    auto* node = new (block) JsonNode;
    node->refs.store(1, std::memory_order_relaxed);
    node->type = type;
    node->keyed = keyed;
    node->slabOffset = static_cast<std::uint16_t>(offset);
    node->parent = nullptr;
    zeroPayload(node);
    if (keyed) {
        node->keyHash = 0;
        node->key.reset();
    }
    return node;
}

// --- member index ---------------------------------------------------------------------------

void indexPlace(JsonMemberIndex* index, std::uint32_t hash, std::uint32_t place) noexcept {
    // Linear probing from the hash's home slot. For example, with mask 31, a hash ending in 0x45
    // starts at slot 5, then tries 6, 7 and so on, wrapping at 32. Callers place each member once
    // and keep the load under the limit, so the loop finds an empty slot.
    std::uint32_t i = hash & index->mask;
    while (index->slots[i]) {
        i = (i + 1) & index->mask;
    }
    index->slots[i] = place + 1;
    ++index->used;
}

// Capacity must be a power of two for the mask. The value-initialised array starts with every slot
// empty. If it cannot be allocated, the half-made index is deleted before the exception leaves.
JsonMemberIndex* newIndex(std::uint32_t capacity) {
    auto* index = new JsonMemberIndex();
    try {
        index->slots = new std::uint32_t[capacity]();
    } catch (...) {
        delete index;
        throw;
    }
    index->mask = capacity - 1;
    return index;
}

// Takes the pointer by reference and nulls it, so the list's index field never points at freed
// memory.
void freeIndex(JsonMemberIndex*& index) noexcept {
    if (index) {
        delete[] index->slots;
        delete index;
        index = nullptr;
    }
}

// Smallest power of two that is at least 32 and at least twice the member count. For example, 18
// members needs 36, so the result is 64.
std::uint32_t indexCapacityFor(std::uint32_t members) {
    std::uint32_t capacity = 32;
    while (capacity < members * 2) {
        capacity *= 2;
    }
    return capacity;
}

// Expects empty slots. Stores each member's current position under its stored key hash.
void placeAll(JsonMemberIndex* index, const JsonNode* object) noexcept {
    const auto& list = object->payload.list;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        indexPlace(index, list.items[i]->keyHash, i);
    }
}

// Sized for one member more than the list holds, so the next append fits without a rebuild. The
// new index is complete before the old one is freed, so a failed allocation leaves the old index
// in place.
void buildIndex(JsonNode* object) {
    auto& list = object->payload.list;
    JsonMemberIndex* index = newIndex(indexCapacityFor(list.count + 1));
    placeAll(index, object);
    freeIndex(list.index);
    list.index = index;
}

// The member at the end of the list is new.
void indexAppended(JsonNode* object) {
    auto& list = object->payload.list;
    JsonMemberIndex* index = list.index;
    // Rebuilds when the new entry would push the load past three quarters. With 64 slots and 47
    // used, 48 × 4 = 192 is not more than 192, so the member is placed. With 48 used, 196 > 192
    // triggers a rebuild for count + 1.
    if ((index->used + 1) * 4 > (index->mask + 1) * 3) {
        buildIndex(object);  // the list already holds the member
        return;
    }
    indexPlace(index, list.items[list.count - 1]->keyHash, list.count - 1);
}

// --- lists ----------------------------------------------------------------------------------

// An item block keeps its slab offset in the slot before the first item.
JsonNode** newItems(std::uint32_t capacity) {
    // One extra pointer-sized slot in front of the items holds a mark. Small blocks come from the
    // slab and record their slab offset. Larger blocks come from operator new and record 0, which
    // freeItems reads as the sign of a heap block. The caller gets items + 1, so it indexes from
    // 0.
    const std::size_t bytes = (std::size_t{capacity} + 1) * sizeof(JsonNode*);
    std::uint32_t offset = 0;
    void* block =
        bytes <= jsonSlabBlockLimit ? jsonSlabAlloc(bytes, offset) : ::operator new(bytes);
    auto** items = static_cast<JsonNode**>(block);
    const std::uintptr_t mark = offset;
    std::memcpy(static_cast<void*>(items), &mark, sizeof mark);
    return items + 1;
}

// A list that was never allocated has null items, and nothing is done.
void freeItems(JsonNode** items) noexcept {
    if (!items) {
        return;
    }
    std::uintptr_t offset = 0;
    std::memcpy(&offset, static_cast<const void*>(items - 1), sizeof offset);
    if (offset) {
        jsonSlabFree(items - 1, static_cast<std::uint32_t>(offset));
    } else {
        ::operator delete(static_cast<void*>(items - 1));
    }
}

// Growth doubles the capacity. For example, capacity 2 with need 3 gives 4. A first allocation
// takes max(2, need), so copyNode's exact reserve of 10 gets 10. The old pointers are copied
// before the old block is freed, and the count stays the same. If allocation throws, the list is
// untouched.
void listReserve(JsonNode* node, std::uint32_t need) {
    auto& list = node->payload.list;
    if (need <= list.capacity) {
        return;
    }
    // A new list starts small: deep input opens a list for every level with one child in it.
    std::uint32_t capacity = list.capacity ? list.capacity * 2 : std::max<std::uint32_t>(2, need);
    while (capacity < need) {
        capacity *= 2;
    }
    JsonNode** items = newItems(capacity);
    if (list.count) {
        std::memcpy(static_cast<void*>(items), list.items, list.count * sizeof(JsonNode*));
    }
    freeItems(list.items);
    list.items = items;
    list.capacity = capacity;
}

// Linear search by pointer. It returns the count when the child is absent, the same convention as
// findPlace.
std::uint32_t listFind(const JsonNode* node, const JsonNode* child) noexcept {
    const auto& list = node->payload.list;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        if (list.items[i] == child) {
            return i;
        }
    }
    return list.count;
}

// Requires i < count. It neither releases the removed child nor touches the member index; callers
// do both.
void listEraseAt(JsonNode* node, std::uint32_t i) noexcept {
    auto& list = node->payload.list;
    std::memmove(static_cast<void*>(list.items + i), list.items + i + 1,
                 (list.count - i - 1) * sizeof(JsonNode*));
    --list.count;
}

void listInsertAt(JsonNode* node, std::uint32_t i, JsonNode* child) {
    // Room is made first, so only this step can throw, and it throws before anything moves. i may
    // equal the count, which appends.
    listReserve(node, node->payload.list.count + 1);
    auto& list = node->payload.list;
    std::memmove(static_cast<void*>(list.items + i + 1), list.items + i,
                 (list.count - i) * sizeof(JsonNode*));
    list.items[i] = child;
    ++list.count;
}

// --- freeing --------------------------------------------------------------------------------

// Nodes whose count reached zero wait in a list linked through their parent field, so that
// freeing a tree of any depth needs neither recursion nor memory.
// Gives back one reference; true when it was the last. A count of one is the caller's own
// reference: nobody else can reach the node to add one, so no atomic step is needed.
bool lastReference(JsonNode* node) noexcept {
    // Example: with refs 1 the node is about to be freed, so true is returned without a decrement.
    // With refs 3, fetch_sub returns 3, so false is returned and 2 remains.
    return node->refs.load(std::memory_order_acquire) == 1 ||
           node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void pushDead(JsonNode* node, JsonNode*& dead) noexcept {
    // The parent field becomes the dead list's link. This is why releaseChildren and releaseNode
    // take the node out of its parent first.
    node->parent = dead;
    dead = node;
}

// Each child leaves the object, losing its parent and, for object members, its key, so a child
// still referenced elsewhere survives as a standalone node. Children that lose their last
// reference are only queued; freeDead frees them in its loop. The items block is kept, but the
// index is freed.
void releaseChildren(JsonNode* node, JsonNode*& dead) noexcept {
    auto& list = node->payload.list;
    const bool object = node->type == JsonType::object;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        JsonNode* child = list.items[i];
        child->parent = nullptr;
        if (object) {
            child->key.free();
            child->keyHash = 0;
        }
        if (lastReference(child)) {
            pushDead(child, dead);
        }
    }
    list.count = 0;
    freeIndex(list.index);
}

// The default case covers null, number, integer and boolean, which share the scalar literal.
// Zeroing afterwards makes the node an empty value of whatever type is set next.
void freeStorage(JsonNode* node, JsonNode*& dead) noexcept {
    switch (node->type) {
        case JsonType::array:
        case JsonType::object:
            releaseChildren(node, dead);
            freeItems(node->payload.list.items);
            break;
        case JsonType::string:
            node->payload.string.free();
            break;
        default:
            node->payload.scalar.literal.free();
            break;
    }
    zeroPayload(node);
}

void freeDead(JsonNode* dead) noexcept {
    while (dead) {
        JsonNode* node = dead;
        // The next link is read before freeStorage, because freeStorage pushes this node's
        // children onto the same list head. A tree of any depth is freed in this one loop.
        dead = node->parent;
        node->parent = nullptr;
        freeStorage(node, dead);
        // Element nodes have no key memory, so only keyed nodes touch the key.
        if (node->keyed) {
            node->key.free();
        }
        freeNode(node);
    }
    jsonSlabFlush();
}

void setLiteral(JsonNode* node, std::string_view literal) {
    node->payload.scalar.literal.assign(literal);
}

// Containers are copied empty; copyNode fills them. Numbers and integers pass no literal, so the
// copy's literal is formatted again from the value rather than taken from the source text. Any
// type not listed becomes an object.
JsonNode* copyShallow(const JsonNode* node, JsonSlot slot) {
    switch (node->type) {
        case JsonType::null:
            return newNullNode(slot);
        case JsonType::number:
            return newNumberNode(node->payload.scalar.number, {}, slot);
        case JsonType::integer:
            return newInt64Node(node->payload.scalar.integer, {}, slot);
        case JsonType::boolean:
            return newBoolNode(node->payload.scalar.boolean, slot);
        case JsonType::string:
            return newStringNode(node->payload.string.view(), slot);
        case JsonType::array:
            return newArrayNode(slot);
        default:
            return newObjectNode(slot);
    }
}

}  // namespace

// --- makers ---------------------------------------------------------------------------------

JsonNode* newObjectNode(JsonSlot slot) {
    return allocNode(JsonType::object, slot);
}
JsonNode* newArrayNode(JsonSlot slot) {
    return allocNode(JsonType::array, slot);
}

JsonNode* newNullNode(JsonSlot slot) {
    JsonNode* node = allocNode(JsonType::null, slot);
    // Every scalar type stores a literal, so literalText has text for null as well.
    setLiteral(node, "null");
    return node;
}

JsonNode* newBoolNode(bool value, JsonSlot slot) {
    JsonNode* node = allocNode(JsonType::boolean, slot);
    node->payload.scalar.boolean = value;
    setLiteral(node, value ? "true" : "false");
    return node;
}

namespace {

// A fresh node has no content to free: its literal is set straight away.
void setFreshLiteral(JsonNode* node, std::string_view literal, std::size_t formatted,
                     const char* text) {
    // If storing the literal throws, the fresh node is freed, so the maker throws without leaking
    // it. text and formatted are used only when no literal was given.
    try {
        setLiteral(node, literal.empty() ? std::string_view(text, formatted) : literal);
    } catch (...) {
        freeNode(node);
        throw;
    }
}

}  // namespace

// A given literal, such as the text read by the parser, is kept as it is. Otherwise the value is
// formatted, and only in that case.
JsonNode* newNumberNode(double value, std::string_view literal, JsonSlot slot) {
    JsonNode* node = allocNode(JsonType::number, slot);
    node->payload.scalar.number = value;
    char text[jsonNumberTextSize];
    const std::size_t formatted = literal.empty() ? formatJsonNumber(value, text) : 0;
    setFreshLiteral(node, literal, formatted, text);
    return node;
}

JsonNode* newInt64Node(std::int64_t value, std::string_view literal, JsonSlot slot) {
    JsonNode* node = allocNode(JsonType::integer, slot);
    node->payload.scalar.integer = value;
    char text[jsonNumberTextSize];
    const std::size_t formatted = literal.empty() ? formatJsonInt64(value, text) : 0;
    setFreshLiteral(node, literal, formatted, text);
    return node;
}

JsonNode* newStringNode(std::string_view text, JsonSlot slot) {
    JsonNode* node = allocNode(JsonType::string, slot);
    try {
        node->payload.string.assign(text);
    } catch (...) {
        freeNode(node);
        throw;
    }
    return node;
}

// --- references -----------------------------------------------------------------------------

void addRef(JsonNode* node) noexcept {
    // The caller already holds a reference, so the increment needs no ordering.
    node->refs.fetch_add(1, std::memory_order_relaxed);
}

// On the last reference the node first leaves its parent, so the parent keeps no pointer to freed
// memory. Then the node and every child whose count reaches zero are freed through the dead list.
void releaseNode(JsonNode* node) noexcept {
    if (!lastReference(node)) {
        return;
    }
    detachNode(node);
    JsonNode* dead = nullptr;
    pushDead(node, dead);
    freeDead(dead);
}

// Frees the payload but keeps the node, its key and its place in the parent. The setters call this
// before they change the type.
void freeContent(JsonNode* node) noexcept {
    JsonNode* dead = nullptr;
    freeStorage(node, dead);
    freeDead(dead);
}

// Unlike freeContent, this keeps the type and a container's items block, so the list can refill
// without growing. A scalar keeps its type but loses its value and literal.
void clearContent(JsonNode* node) noexcept {
    JsonNode* dead = nullptr;
    switch (node->type) {
        case JsonType::array:
        case JsonType::object:
            releaseChildren(node, dead);
            break;
        case JsonType::string:
            node->payload.string.free();
            break;
        default:
            node->payload.scalar.integer = 0;
            node->payload.scalar.literal.free();
            break;
    }
    freeDead(dead);
}

// --- setters --------------------------------------------------------------------------------

void setNodeNull(JsonNode* node) {
    // Old children are released before the type changes, so a container turned into null frees its
    // subtree here.
    freeContent(node);
    node->type = JsonType::null;
    setLiteral(node, "null");
}

void setNodeBool(JsonNode* node, bool value) {
    freeContent(node);
    node->type = JsonType::boolean;
    node->payload.scalar.boolean = value;
    setLiteral(node, value ? "true" : "false");
}

void setNodeNumber(JsonNode* node, double value, std::string_view literal) {
    freeContent(node);
    node->type = JsonType::number;
    node->payload.scalar.number = value;
    if (literal.empty()) {
        char text[jsonNumberTextSize];
        setLiteral(node, {text, formatJsonNumber(value, text)});
    } else {
        setLiteral(node, literal);
    }
}

void setNodeInt64(JsonNode* node, std::int64_t value, std::string_view literal) {
    freeContent(node);
    node->type = JsonType::integer;
    node->payload.scalar.integer = value;
    if (literal.empty()) {
        char text[jsonNumberTextSize];
        setLiteral(node, {text, formatJsonInt64(value, text)});
    } else {
        setLiteral(node, literal);
    }
}

void setNodeString(JsonNode* node, std::string_view text) {
    // Copied before the old content goes: the text may live inside it.
    JsonText value;
    // The new text is built in a local before the node changes, so a failed assign leaves the node
    // as it was.
    value.reset();
    value.assign(text);
    freeContent(node);
    node->type = JsonType::string;
    node->payload.string = value;
}

// An object keeps its members. Any other value, arrays included, is freed before becoming an empty
// object.
void makeNodeObject(JsonNode* node) {
    if (node->type != JsonType::object) {
        freeContent(node);
        node->type = JsonType::object;
    }
}

void makeNodeArray(JsonNode* node) {
    if (node->type != JsonType::array) {
        freeContent(node);
        node->type = JsonType::array;
    }
}

// --- containers -----------------------------------------------------------------------------

void appendChild(JsonNode* node, JsonNode* child) {
    // Takes over the child's reference. Any non-array node, even an object with members, becomes
    // an array first. If reserving fails, the child is released so the caller's reference is not
    // lost.
    try {
        makeNodeArray(node);
        listReserve(node, node->payload.list.count + 1);
    } catch (...) {
        releaseNode(child);
        throw;
    }
    auto& list = node->payload.list;
    list.items[list.count++] = child;
    child->parent = node;
}

bool insertChild(JsonNode* node, int index, JsonNode* child) {
    // The node becomes an array even when the index is refused. The index may range from 0 to the
    // count; the count appends. On false, the child is not stored and its reference stays with the
    // caller.
    makeNodeArray(node);
    if (index < 0 || static_cast<std::uint32_t>(index) > node->payload.list.count) {
        return false;
    }
    try {
        listInsertAt(node, static_cast<std::uint32_t>(index), child);
    } catch (...) {
        releaseNode(child);
        throw;
    }
    child->parent = node;
    return true;
}

std::uint32_t hashKey(std::string_view key) noexcept {
    // Eight bytes at a time: keys are short and hashed on every member added or looked up.
    // The tail is read with fixed-size (overlapping) loads.
    constexpr std::uint64_t m = 0x9E3779B97F4A7C15ull;
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t size = key.size();
    std::uint64_t h = (size + 1) * m;
    std::uint64_t w = 0;
    // For 8 or more bytes, whole words are mixed, then the last eight bytes are read once more.
    // For example, size 11 reads bytes 0–7, then 3–10. Sizes 4 to 7 read the first and last four
    // bytes, overlapping. Sizes 1 to 3 read the first, middle and last byte. The size is mixed
    // into the start, and an empty key hashes from that alone.
    if (size >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * m;
            h ^= h >> 29;
        }
        if (i < size) {
            std::memcpy(&w, p + size - 8, 8);
            h = (h ^ w) * m;
        }
    } else if (size >= 4) {
        std::uint32_t a;
        std::uint32_t b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + size - 4, 4);
        h = (h ^ (std::uint64_t{a} << 32 | b)) * m;
    } else if (size > 0) {
        h = (h ^ (std::uint64_t{p[0]} | std::uint64_t{p[size / 2]} << 8 |
                  std::uint64_t{p[size - 1]} << 16)) *
            m;
    }
    h ^= h >> 32;
    h *= m;
    return static_cast<std::uint32_t>(h >> 32);
}

namespace {

// The place of the member with that key in the member list; the member count when none.
std::uint32_t findPlace(const JsonNode* node, std::string_view key, std::uint32_t hash) noexcept {
    // With an index, probing stops at the first empty slot. Without one, members are searched in
    // member order, so the first match wins. The stored hash is compared before the key bytes, so
    // most mismatches skip the byte comparison.
    const auto& list = node->payload.list;
    if (const JsonMemberIndex* index = list.index) {
        std::uint32_t i = hash & index->mask;
        while (const std::uint32_t slot = index->slots[i]) {
            const JsonNode* member = list.items[slot - 1];
            if (member->keyHash == hash && member->key.view() == key) {
                return slot - 1;
            }
            i = (i + 1) & index->mask;
        }
        return list.count;
    }
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const JsonNode* member = list.items[i];
        if (member->keyHash == hash && member->key.view() == key) {
            return i;
        }
    }
    return list.count;
}

JsonNode* findHashed(const JsonNode* node, std::string_view key, std::uint32_t hash) noexcept {
    const std::uint32_t place = findPlace(node, key, hash);
    return place < node->payload.list.count ? node->payload.list.items[place] : nullptr;
}

// The child takes the old member's key, hash and place (the index still holds it); the old
// member leaves and is released.
void replaceMember(JsonNode* node, std::uint32_t place, JsonNode* child) noexcept {
    // The key storage moves to the child, and the old member's key is reset, not freed, so the
    // storage is not freed twice. The child must be keyed, because element nodes have no key
    // fields.
    assert(child->keyed);
    JsonNode* old = node->payload.list.items[place];
    node->payload.list.items[place] = child;
    child->key = old->key;
    child->keyHash = old->keyHash;
    child->parent = node;
    old->key.reset();
    old->keyHash = 0;
    old->parent = nullptr;
    releaseNode(old);
}

void addMember(JsonNode* node, std::uint32_t position, std::string_view key, std::uint32_t hash,
               JsonNode* child) {
    // Room is made first, so listInsertAt cannot throw. If assigning the key throws, the child is
    // not yet in the list and the caller's catch releases it.
    assert(child->keyed);
    listReserve(node, node->payload.list.count + 1);
    child->key.assign(key);
    child->keyHash = hash;
    auto& list = node->payload.list;
    child->parent = node;
    // An append updates the index incrementally. An insertion before the end re-places every
    // member where it now stands. If that leaves the index too full, control falls through to a
    // rebuild.
    if (position == list.count) {
        list.items[list.count++] = child;
        if (list.index) {
            indexAppended(node);
            return;
        }
    } else {
        listInsertAt(node, position, child);  // cannot throw: room was made
        if (list.index) {
            reindexMembers(node);  // every member after it moved
            if ((list.index->used + 1) * 4 <= (list.index->mask + 1) * 3) {
                return;
            }
        }
    }
    // Builds the first index, or rebuilds a full one, once there are more than indexFrom members.
    if (list.count > indexFrom) {
        buildIndex(node);
    }
}

}  // namespace

// Does not allocate: the slots are emptied and every member is placed at its current position.
// Arrays have no index and are skipped.
void reindexMembers(JsonNode* object) noexcept {
    if (object->type != JsonType::object) {
        return;
    }
    if (JsonMemberIndex* index = object->payload.list.index) {
        std::fill_n(index->slots, index->mask + 1, 0u);
        index->used = 0;
        placeAll(index, object);
    }
}

// Lets a caller size a list before adding many children. Scalars are left alone.
void reserveChildren(JsonNode* node, std::uint32_t count) {
    if (isContainer(node)) {
        listReserve(node, count);
    }
}

// Only objects are searched. A null node, an array or a scalar gives null.
JsonNode* findMember(const JsonNode* node, std::string_view key) noexcept {
    if (!node || node->type != JsonType::object) {
        return nullptr;
    }
    return findHashed(node, key, hashKey(key));
}

// An existing key is replaced at its place, keeping member order; a new key is appended. A
// non-object becomes an empty object first, losing its content.
void setMemberNode(JsonNode* node, std::string_view key, JsonNode* child) {
    try {
        makeNodeObject(node);
        const std::uint32_t hash = hashKey(key);
        if (const std::uint32_t place = findPlace(node, key, hash);
            place < node->payload.list.count) {
            replaceMember(node, place, child);
            return;
        }
        addMember(node, node->payload.list.count, key, hash, child);
    } catch (...) {
        releaseNode(child);  // a half-stored child leaves its object as it goes
        throw;
    }
}

// An existing key is replaced where it stands, and the position is ignored. Otherwise the position
// may range from 0 to the count. On false, the child is not stored and stays with the caller, but
// the node has already become an object.
bool insertMemberNode(JsonNode* node, int position, std::string_view key, JsonNode* child) {
    makeNodeObject(node);
    const std::uint32_t hash = hashKey(key);
    if (const std::uint32_t place = findPlace(node, key, hash); place < node->payload.list.count) {
        replaceMember(node, place, child);
        return true;
    }
    if (position < 0 || static_cast<std::uint32_t>(position) > node->payload.list.count) {
        return false;
    }
    try {
        addMember(node, static_cast<std::uint32_t>(position), key, hash, child);
    } catch (...) {
        releaseNode(child);
        throw;
    }
    return true;
}

// No duplicate check is made, and the caller supplies the hash. copyNode relies on both when it
// copies a source object's members with their stored hashes.
void appendNewMember(JsonNode* node, std::string_view key, std::uint32_t hash, JsonNode* child) {
    try {
        addMember(node, node->payload.list.count, key, hash, child);
    } catch (...) {
        releaseNode(child);
        throw;
    }
}

// The node is found by key and hash in an object and by pointer in an array. Its reference is not
// released; the caller keeps it. Object members behind it move, so the index is rebuilt in place,
// and the key is freed.
void detachNode(JsonNode* node) noexcept {
    JsonNode* parent = node->parent;
    if (!parent) {
        return;
    }
    const std::uint32_t at = parent->type == JsonType::object
                                 ? findPlace(parent, node->key.view(), node->keyHash)
                                 : listFind(parent, node);
    if (at < parent->payload.list.count) {
        listEraseAt(parent, at);
    }
    if (parent->type == JsonType::object) {
        reindexMembers(parent);  // every member after it moved
        node->key.free();
        node->keyHash = 0;
    }
    node->parent = nullptr;
}

// Arrays only, with the index in 0 to count − 1; objects and bad indexes give false. The array's
// reference to the child is released.
bool removeChildAt(JsonNode* node, int index) noexcept {
    if (node->type != JsonType::array || index < 0 ||
        static_cast<std::uint32_t>(index) >= node->payload.list.count) {
        return false;
    }
    JsonNode* child = node->payload.list.items[index];
    listEraseAt(node, static_cast<std::uint32_t>(index));
    child->parent = nullptr;
    releaseNode(child);
    return true;
}

// The root is keyed so it can be stored anywhere. Each work item pairs a source container with its
// empty copy, so depth uses the heap and not the call stack. Each list is reserved once at its
// exact size and filled in order, so member and element order are kept. Keys keep their stored
// hashes. On failure, releasing the root frees every copy stored so far.
JsonNode* copyNode(const JsonNode* node) {
    JsonNode* root = copyShallow(node, JsonSlot::keyed);
    try {
        std::vector<std::pair<const JsonNode*, JsonNode*>> work;
        if (isContainer(node) && node->payload.list.count) {
            work.emplace_back(node, root);
        }
        while (!work.empty()) {
            const auto [from, to] = work.back();
            work.pop_back();
            const auto& list = from->payload.list;
            listReserve(to, list.count);
            for (std::uint32_t i = 0; i < list.count; ++i) {
                const JsonNode* child = list.items[i];
                JsonNode* copy = copyShallow(
                    child, to->type == JsonType::object ? JsonSlot::keyed : JsonSlot::element);
                if (to->type == JsonType::object) {
                    appendNewMember(to, child->key.view(), child->keyHash, copy);
                } else {
                    appendChild(to, copy);
                }
                if (isContainer(child) && child->payload.list.count) {
                    work.emplace_back(child, copy);
                }
            }
        }
    } catch (...) {
        releaseNode(root);
        throw;
    }
    return root;
}

// --- read access ----------------------------------------------------------------------------

std::string_view JsonNode::literalText() const noexcept {
    // Returns the stored literal of a scalar: the parsed text or the formatted value. Strings and
    // containers give an empty view; a string's content is not returned here.
    switch (type) {
        case JsonType::null:
        case JsonType::number:
        case JsonType::integer:
        case JsonType::boolean:
            return payload.scalar.literal.view();
        default:
            return {};
    }
}

// A string is read as decimal text, and a failure reads as 0.0. Null and containers give 0.0.
double JsonNode::numberValue() const noexcept {
    switch (type) {
        case JsonType::number:
            return payload.scalar.number;
        case JsonType::integer:
            return static_cast<double>(payload.scalar.integer);
        case JsonType::boolean:
            return payload.scalar.boolean ? 1.0 : 0.0;
        case JsonType::string:
            try {
                return readFoldedDecimalText(payload.string.view());
            } catch (...) {
                return 0.0;
            }
        default:
            return 0.0;
    }
}

std::int64_t JsonNode::integerValue() const noexcept {
    switch (type) {
        case JsonType::number: {
            // Truncated toward zero; a value beyond the 64-bit range or NaN gives the limit or 0.
            const double v = payload.scalar.number;
            if (std::isnan(v)) {
                return 0;
            }
            // The literal rounds to exactly 2^63, which no int64 holds, so values from there up
            // are clamped before the cast. Examples: 3.9 gives 3, −3.9 gives −3, and 1e30 gives
            // INT64_MAX.
            if (v >= 9223372036854775807.0) {
                return INT64_MAX;
            }
            if (v <= -9223372036854775808.0) {
                return INT64_MIN;
            }
            return static_cast<std::int64_t>(v);
        }
        case JsonType::integer:
            return payload.scalar.integer;
        case JsonType::boolean:
            return payload.scalar.boolean ? 1 : 0;
        case JsonType::string:
            return readInt64Text(payload.string.view());
        default:
            return 0;
    }
}

}  // namespace kd
