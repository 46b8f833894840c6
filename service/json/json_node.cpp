#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "service/json/json_number.h"
#include "service/json/json_slab.h"
#include "service/json/json_tree.h"

namespace kd {

// Hash index of an object's members, kept once the object has more than a few of them
// (a short object is searched through its member order, which is faster). Open addressing
// with linear probing; slots hold the member nodes themselves.
class JsonMemberIndex {
public:
    std::uint32_t mask = 0;
    std::uint32_t used = 0;
    JsonNode** slots = nullptr;
};

namespace {

void freeNode(JsonNode* node) noexcept {
    const std::uint32_t offset = node->slabOffset;
    node->~JsonNode();
    jsonSlabFree(node, offset);
}

constexpr std::uint32_t indexFrom = 16;  // members an object holds before it gets an index

JsonNode* allocNode(JsonType type) {
    std::uint32_t offset = 0;
    auto* node = new (jsonSlabAlloc(sizeof(JsonNode), offset)) JsonNode();
    node->slabOffset = offset;
    node->refs.store(1, std::memory_order_relaxed);
    node->type = type;
    return node;
}

void zeroPayload(JsonNode* node) noexcept {
    std::memset(static_cast<void*>(&node->payload), 0, sizeof node->payload);
}

// --- member index ---------------------------------------------------------------------------

void indexPlace(JsonMemberIndex* index, JsonNode* node) noexcept {
    std::uint32_t i = node->keyHash & index->mask;
    while (index->slots[i]) {
        i = (i + 1) & index->mask;
    }
    index->slots[i] = node;
    ++index->used;
}

JsonMemberIndex* newIndex(std::uint32_t capacity) {
    auto* index = new JsonMemberIndex();
    try {
        index->slots = new JsonNode*[capacity]();
    } catch (...) {
        delete index;
        throw;
    }
    index->mask = capacity - 1;
    return index;
}

void freeIndex(JsonMemberIndex*& index) noexcept {
    if (index) {
        delete[] index->slots;
        delete index;
        index = nullptr;
    }
}

std::uint32_t indexCapacityFor(std::uint32_t members) {
    std::uint32_t capacity = 32;
    while (capacity < members * 2) {
        capacity *= 2;
    }
    return capacity;
}

void buildIndex(JsonNode* object) {
    auto& list = object->payload.list;
    JsonMemberIndex* index = newIndex(indexCapacityFor(list.count + 1));
    for (std::uint32_t i = 0; i < list.count; ++i) {
        indexPlace(index, list.items[i]);
    }
    freeIndex(list.index);
    list.index = index;
}

void indexInsert(JsonNode* object, JsonNode* node) {
    auto& list = object->payload.list;
    JsonMemberIndex* index = list.index;
    if ((index->used + 1) * 4 > (index->mask + 1) * 3) {
        buildIndex(object);  // the list already holds the node
        return;
    }
    indexPlace(index, node);
}

std::uint32_t indexSlotOf(const JsonMemberIndex* index, const JsonNode* node) noexcept {
    std::uint32_t i = node->keyHash & index->mask;
    while (index->slots[i]) {
        if (index->slots[i] == node) {
            return i;
        }
        i = (i + 1) & index->mask;
    }
    return index->mask + 1;
}

void indexRemove(JsonMemberIndex* index, const JsonNode* node) noexcept {
    std::uint32_t i = indexSlotOf(index, node);
    if (i > index->mask) {
        return;
    }
    // Backward-shift deletion keeps every probe chain unbroken.
    std::uint32_t j = i;
    for (;;) {
        j = (j + 1) & index->mask;
        JsonNode* moving = index->slots[j];
        if (!moving) {
            break;
        }
        const std::uint32_t home = moving->keyHash & index->mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            index->slots[i] = moving;
            i = j;
        }
    }
    index->slots[i] = nullptr;
    --index->used;
}

// --- lists ----------------------------------------------------------------------------------

// An item block keeps its slab offset in the slot before the first item.
JsonNode** newItems(std::uint32_t capacity) {
    const std::size_t bytes = (std::size_t{capacity} + 1) * sizeof(JsonNode*);
    std::uint32_t offset = 0;
    void* block =
        bytes <= jsonSlabBlockLimit ? jsonSlabAlloc(bytes, offset) : ::operator new(bytes);
    auto** items = static_cast<JsonNode**>(block);
    const std::uintptr_t mark = offset;
    std::memcpy(static_cast<void*>(items), &mark, sizeof mark);
    return items + 1;
}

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

void listReserve(JsonNode* node, std::uint32_t need) {
    auto& list = node->payload.list;
    if (need <= list.capacity) {
        return;
    }
    std::uint32_t capacity = list.capacity ? list.capacity * 2 : std::max<std::uint32_t>(8, need);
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

std::uint32_t listFind(const JsonNode* node, const JsonNode* child) noexcept {
    const auto& list = node->payload.list;
    for (std::uint32_t i = 0; i < list.count; ++i) {
        if (list.items[i] == child) {
            return i;
        }
    }
    return list.count;
}

void listEraseAt(JsonNode* node, std::uint32_t i) noexcept {
    auto& list = node->payload.list;
    std::memmove(static_cast<void*>(list.items + i), list.items + i + 1,
                 (list.count - i - 1) * sizeof(JsonNode*));
    --list.count;
}

void listInsertAt(JsonNode* node, std::uint32_t i, JsonNode* child) {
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
    return node->refs.load(std::memory_order_acquire) == 1 ||
           node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void pushDead(JsonNode* node, JsonNode*& dead) noexcept {
    node->parent = dead;
    dead = node;
}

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
        dead = node->parent;
        node->parent = nullptr;
        freeStorage(node, dead);
        node->key.free();
        freeNode(node);
    }
    jsonSlabFlush();
}

void setLiteral(JsonNode* node, std::string_view literal) {
    node->payload.scalar.literal.assign(literal);
}

JsonNode* copyShallow(const JsonNode* node) {
    switch (node->type) {
        case JsonType::null:
            return newNullNode();
        case JsonType::number:
            return newNumberNode(node->payload.scalar.number, {});
        case JsonType::integer:
            return newInt64Node(node->payload.scalar.integer, {});
        case JsonType::boolean:
            return newBoolNode(node->payload.scalar.boolean);
        case JsonType::string:
            return newStringNode(node->payload.string.view());
        case JsonType::array:
            return newArrayNode();
        default:
            return newObjectNode();
    }
}

}  // namespace

// --- makers ---------------------------------------------------------------------------------

JsonNode* newObjectNode() {
    return allocNode(JsonType::object);
}
JsonNode* newArrayNode() {
    return allocNode(JsonType::array);
}

JsonNode* newNullNode() {
    JsonNode* node = allocNode(JsonType::null);
    setLiteral(node, "null");
    return node;
}

JsonNode* newBoolNode(bool value) {
    JsonNode* node = allocNode(JsonType::boolean);
    node->payload.scalar.boolean = value;
    setLiteral(node, value ? "true" : "false");
    return node;
}

namespace {

// A fresh node has no content to free: its literal is set straight away.
void setFreshLiteral(JsonNode* node, std::string_view literal, std::size_t formatted,
                     const char* text) {
    try {
        setLiteral(node, literal.empty() ? std::string_view(text, formatted) : literal);
    } catch (...) {
        freeNode(node);
        throw;
    }
}

}  // namespace

JsonNode* newNumberNode(double value, std::string_view literal) {
    JsonNode* node = allocNode(JsonType::number);
    node->payload.scalar.number = value;
    char text[jsonNumberTextSize];
    const std::size_t formatted = literal.empty() ? formatJsonNumber(value, text) : 0;
    setFreshLiteral(node, literal, formatted, text);
    return node;
}

JsonNode* newInt64Node(std::int64_t value, std::string_view literal) {
    JsonNode* node = allocNode(JsonType::integer);
    node->payload.scalar.integer = value;
    char text[jsonNumberTextSize];
    const std::size_t formatted = literal.empty() ? formatJsonInt64(value, text) : 0;
    setFreshLiteral(node, literal, formatted, text);
    return node;
}

JsonNode* newStringNode(std::string_view text) {
    JsonNode* node = allocNode(JsonType::string);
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
    node->refs.fetch_add(1, std::memory_order_relaxed);
}

void releaseNode(JsonNode* node) noexcept {
    if (!lastReference(node)) {
        return;
    }
    detachNode(node);
    JsonNode* dead = nullptr;
    pushDead(node, dead);
    freeDead(dead);
}

void freeContent(JsonNode* node) noexcept {
    JsonNode* dead = nullptr;
    freeStorage(node, dead);
    freeDead(dead);
}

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
    value.reset();
    value.assign(text);
    freeContent(node);
    node->type = JsonType::string;
    node->payload.string = value;
}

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

JsonNode* findHashed(const JsonNode* node, std::string_view key, std::uint32_t hash) noexcept {
    const auto& list = node->payload.list;
    if (const JsonMemberIndex* index = list.index) {
        std::uint32_t i = hash & index->mask;
        while (JsonNode* member = index->slots[i]) {
            if (member->keyHash == hash && member->key.view() == key) {
                return member;
            }
            i = (i + 1) & index->mask;
        }
        return nullptr;
    }
    for (std::uint32_t i = 0; i < list.count; ++i) {
        JsonNode* member = list.items[i];
        if (member->keyHash == hash && member->key.view() == key) {
            return member;
        }
    }
    return nullptr;
}

// The child takes the old member's key, hash and place; the old member leaves and is released.
void replaceMember(JsonNode* node, JsonNode* old, JsonNode* child) noexcept {
    auto& list = node->payload.list;
    list.items[listFind(node, old)] = child;
    if (JsonMemberIndex* index = list.index) {
        index->slots[indexSlotOf(index, old)] = child;  // found by the old member's hash
    }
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
    listReserve(node, node->payload.list.count + 1);
    child->key.assign(key);
    child->keyHash = hash;
    auto& list = node->payload.list;
    if (position == list.count) {
        list.items[list.count++] = child;
    } else {
        listInsertAt(node, position, child);  // cannot throw: room was made
    }
    child->parent = node;
    if (list.index) {
        indexInsert(node, child);
    } else if (list.count > indexFrom) {
        buildIndex(node);
    }
}

}  // namespace

void reserveChildren(JsonNode* node, std::uint32_t count) {
    if (isContainer(node)) {
        listReserve(node, count);
    }
}

JsonNode* findMember(const JsonNode* node, std::string_view key) noexcept {
    if (!node || node->type != JsonType::object) {
        return nullptr;
    }
    return findHashed(node, key, hashKey(key));
}

void setMemberNode(JsonNode* node, std::string_view key, JsonNode* child) {
    try {
        makeNodeObject(node);
        const std::uint32_t hash = hashKey(key);
        if (JsonNode* old = findHashed(node, key, hash)) {
            replaceMember(node, old, child);
            return;
        }
        addMember(node, node->payload.list.count, key, hash, child);
    } catch (...) {
        releaseNode(child);  // a half-stored child leaves its object as it goes
        throw;
    }
}

bool insertMemberNode(JsonNode* node, int position, std::string_view key, JsonNode* child) {
    makeNodeObject(node);
    const std::uint32_t hash = hashKey(key);
    if (JsonNode* old = findHashed(node, key, hash)) {
        replaceMember(node, old, child);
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

void appendNewMember(JsonNode* node, std::string_view key, std::uint32_t hash, JsonNode* child) {
    try {
        addMember(node, node->payload.list.count, key, hash, child);
    } catch (...) {
        releaseNode(child);
        throw;
    }
}

void detachNode(JsonNode* node) noexcept {
    JsonNode* parent = node->parent;
    if (!parent) {
        return;
    }
    const std::uint32_t at = listFind(parent, node);
    if (at < parent->payload.list.count) {
        listEraseAt(parent, at);
    }
    if (parent->type == JsonType::object) {
        if (JsonMemberIndex* index = parent->payload.list.index) {
            indexRemove(index, node);
        }
        node->key.free();
        node->keyHash = 0;
    }
    node->parent = nullptr;
}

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

JsonNode* copyNode(const JsonNode* node) {
    JsonNode* root = copyShallow(node);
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
                JsonNode* copy = copyShallow(child);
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
