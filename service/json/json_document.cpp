/*
 * Wraps a tree of shared JsonNode values behind a small handle: copying a JsonDocument shares its
 * root node and adds a reference, moving hands the root over, and every replaced or dropped root
 * is released. viewOf builds documents that point into another document's tree, so edits through a
 * view land in that tree. Read methods resolve their path with findNodeByPath, write methods with
 * makeNodeByPath, and values brought in from another document are stored as copyNode copies of its
 * root. Sorting runs an explicit-stack quicksort over a container's items and then calls
 * reindexMembers. Merging walks nested objects with a stack of frames instead of recursion.
 */
#include "service/json/json_document.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "service/json/json_number.h"
#include "service/json/json_parser.h"
#include "service/json/json_path.h"
#include "service/json/json_tree.h"
#include "service/json/json_writer.h"

namespace kd {

namespace {

// A document viewing node (one reference more), or an empty one.
JsonDocument viewOf(JsonNode* node) {
    // attachRoot ignores a null node, so a null argument gives an empty document; otherwise the
    // view adds its own reference, and dropping the view releases only that reference.
    JsonDocument document;
    document.attachRoot(node);
    return document;
}

// A text is read up to its first zero byte.
std::string_view upToZero(std::string_view text) {
    // Example: the text "ab", a zero byte, then "cd" reads as "ab"; a text with no zero byte is
    // returned whole.
    const void* zero = std::memchr(text.data(), '\0', text.size());
    return zero ? text.substr(
                      0, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()))
                : text;
}

// Gives null for a null node, a non-container, a negative index or an index at or past the count
// (count 3, index 3 gives null). Objects are indexed by member position too. The pointer is
// borrowed and no reference is added.
JsonNode* childAt(const JsonNode* node, int index) {
    if (!node || !isContainer(node) || index < 0 ||
        static_cast<std::uint32_t>(index) >= node->payload.list.count) {
        return nullptr;
    }
    return node->payload.list.items[index];
}

// The quicksort of the console: median of three, then the pivot moved through the gaps.
// An explicit stack keeps the order of comparisons of the recursive form.
template <typename Compare>
void quickSort(JsonNode** a, std::uint32_t n, Compare compare) {
    if (n < 2) {
        return;
    }
    // Bounds are inclusive and signed, because a pivot that ends at position 0 pushes the range
    // (0, -1), which an unsigned type would wrap.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    ranges.emplace_back(0, static_cast<std::int64_t>(n) - 1);
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi) {
            continue;
        }
        // After the three swaps a[hi] holds the largest of the three, a[mid] the smallest and
        // a[lo] the median. Example: 5, 1, 3 at lo, mid, hi becomes 3, 1, 5, so the pivot is 3.
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (compare(a[lo], a[hi]) > 0) {
            std::swap(a[lo], a[hi]);
        }
        if (compare(a[mid], a[hi]) > 0) {
            std::swap(a[mid], a[hi]);
        }
        if (compare(a[mid], a[lo]) > 0) {
            std::swap(a[mid], a[lo]);
        }
        // Taking the pivot out leaves a hole at lo. The loop fills it from the right with an item
        // that compares below the pivot, then fills the new hole from the left with one that
        // compares above it. Items equal to the pivot stay where they are.
        JsonNode* pivot = a[lo];
        std::int64_t i = lo;
        std::int64_t j = hi;
        while (i < j) {
            while (i < j && compare(a[j], pivot) >= 0) {
                --j;
            }
            if (i < j) {
                a[i++] = a[j];
            }
            while (i < j && compare(a[i], pivot) <= 0) {
                ++i;
            }
            if (i < j) {
                a[j--] = a[i];
            }
        }
        // When i meets j the last hole takes the pivot, so everything left of i compares at most
        // equal to it and everything right of i compares at least equal.
        a[i] = pivot;
        ranges.emplace_back(i + 1, hi);  // taken after the left part, as recursion would
        ranges.emplace_back(lo, i - 1);
    }
}

// Merges source's members into target, both objects, without recursion. A member of both
// that is an object on both sides is merged in turn; any other member of both is replaced
// by a copy; a missing one is added when addMissing. A nested merge that merges nothing
// ends the whole merge with false.
bool mergeObjects(JsonNode* target, const JsonNode* source, bool addMissing) {
    // One frame per object pair being merged: next is the index of the next source member to read,
    // and merged records whether this frame set anything, directly or through a nested frame.
    struct Frame {
        JsonNode* target;
        const JsonNode* source;
        std::uint32_t next;
        bool merged;
    };
    std::vector<Frame> stack;
    stack.push_back({target, source, 0, false});
    // childMerged carries a popped frame's result to its parent, and returning tells the top of
    // the loop that a frame has just been popped. When the outermost frame pops, the loop ends and
    // its result is returned, so an empty source object gives false.
    bool childMerged = false;
    bool returning = false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (returning) {
            returning = false;
            // Members already set before this point stay set in the target. Example: target
            // {"a":{"x":1}} and source {"a":{"y":2}} with addMissing false: y is skipped, the
            // frame for "a" pops unmerged, and the result is false.
            if (!childMerged) {
                return false;
            }
            frame.merged = true;
        }
        if (frame.next >= frame.source->payload.list.count) {
            childMerged = frame.merged;
            stack.pop_back();
            returning = true;
            continue;
        }
        const JsonNode* member = frame.source->payload.list.items[frame.next++];
        const std::string_view key = member->key.view();
        JsonNode* existing = findMember(frame.target, key);
        if (!existing && !addMissing) {
            continue;
        }
        if (existing && existing->type == JsonType::object && member->type == JsonType::object) {
            // Merged member by member; the source is only read, so it needs no copy.
            stack.push_back({existing, member, 0, false});
            continue;
        }
        // Whether or not the member exists yet, the target then holds a copy, so later changes to
        // the source do not reach it.
        setMemberNode(frame.target, key, copyNode(member));
        frame.merged = true;
    }
    return childMerged;
}

}  // namespace

// --- value semantics ------------------------------------------------------------------------

JsonDocument::JsonDocument(const JsonDocument& other) noexcept : m_root(other.m_root) {
    // Both documents now hold the same tree; a change made through either one is seen by the
    // other.
    if (m_root) {
        addRef(m_root);
    }
}

JsonDocument::JsonDocument(JsonDocument&& other) noexcept : m_root(other.m_root) {
    other.m_root = nullptr;
}

// The new root gains its reference before the old one is released, so assigning a document to
// itself, or to another holder of the same root, never lets the count fall to zero in between.
JsonDocument& JsonDocument::operator=(const JsonDocument& other) noexcept {
    if (other.m_root) {
        addRef(other.m_root);
    }
    JsonNode* old = m_root;
    m_root = other.m_root;
    if (old) {
        releaseNode(old);
    }
    return *this;
}

// The self check keeps a self-move from releasing the root it would then keep.
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    if (this != &other) {
        JsonNode* old = m_root;
        m_root = other.m_root;
        other.m_root = nullptr;
        if (old) {
            releaseNode(old);
        }
    }
    return *this;
}

// Drops only this document's reference; other documents and views sharing the tree keep it.
JsonDocument::~JsonDocument() {
    clear();
}

// --- lifecycle ------------------------------------------------------------------------------

void JsonDocument::destroy() {
    clear();
}

// The result shares this root rather than copying it; clone makes an independent tree.
JsonDocument JsonDocument::assign() const {
    return *this;
}

// When allocation fails, the old root stays in place and false is returned. Otherwise the new
// object keeps the reference it was created with, and the old root is released.
bool JsonDocument::newDocument() {
    JsonNode* node = nullptr;
    try {
        node = newObjectNode();
    } catch (const std::bad_alloc&) {
        return false;
    }
    JsonNode* old = m_root;
    m_root = node;
    if (old) {
        releaseNode(old);
    }
    return true;
}

// Any existing content is dropped first, so the text is always parsed into a fresh empty object.
// When that reset fails, stopPosition is left untouched.
bool JsonDocument::newDocument(std::string_view text, bool decodeUnicode, int* resultCode,
                               std::int64_t* stopPosition) {
    if (!newDocument()) {
        if (resultCode) {
            *resultCode = jsonOutOfMemory;
        }
        return false;
    }
    return parse(text, decodeUnicode, resultCode, stopPosition);
}

void JsonDocument::clear() {
    if (m_root) {
        JsonNode* old = m_root;
        m_root = nullptr;
        releaseNode(old);
    }
}

void JsonDocument::attachRoot(JsonNode* node) {
    if (!node) {
        return;
    }
    addRef(node);
    JsonNode* old = m_root;
    m_root = node;
    if (old) {
        releaseNode(old);
    }
}

// --- new single-value documents -------------------------------------------------------------

namespace {

// The created node already holds one reference and attachRoot adds a second, so releasing one
// leaves the document as its only holder. When allocation fails, the result has no root, which
// callers such as mergeText check for.
template <typename Make>
JsonDocument holding(Make make) {
    JsonDocument document;
    try {
        JsonNode* node = make();
        document.attachRoot(node);
        releaseNode(node);  // the document is its only holder
    } catch (const std::bad_alloc&) {
    }
    return document;
}

}  // namespace

JsonDocument JsonDocument::newObject() {
    return holding([] { return newObjectNode(); });
}
JsonDocument JsonDocument::newArray() {
    return holding([] { return newArrayNode(); });
}
JsonDocument JsonDocument::newNull() {
    return holding([] { return newNullNode(); });
}
JsonDocument JsonDocument::newBool(bool value) {
    return holding([value] { return newBoolNode(value); });
}
JsonDocument JsonDocument::newString(std::string_view text) {
    return holding([text] { return newStringNode(text); });
}
JsonDocument JsonDocument::newNumber(double value) {
    return holding([value] { return newNumberNode(value, {}); });
}
JsonDocument JsonDocument::newInt64(std::int64_t value) {
    return holding([value] { return newInt64Node(value, {}); });
}

// --- text -----------------------------------------------------------------------------------

bool JsonDocument::parse(std::string_view text, bool decodeUnicode, int* resultCode,
                         std::int64_t* stopPosition) {
    // Unlike newDocument(text), an existing root is parsed into without being reset first. A root
    // is made only when there is none, and if that fails the result stays out-of-memory with a
    // stop of 0.
    std::int64_t stop = 0;
    int result = jsonOutOfMemory;
    if (!m_root && !newDocument()) {
        stop = 0;
    } else {
        result = parseJsonText(m_root, upToZero(text), decodeUnicode, stop);
    }
    if (resultCode) {
        *resultCode = result;
    }
    if (stopPosition) {
        *stopPosition = stop;
    }
    return result == jsonParseOk;
}

// Returns false, leaving an empty object, when the text, after a UTF-8 byte order mark and leading
// spaces, tabs, CRs and LFs, does not start with '{'. Example: BOM, two spaces, then {"a":1}
// parses from the brace. A parse that yields a non-object also gives false.
bool JsonDocument::parseObject(std::string_view text, bool decodeUnicode) {
    if (!newDocument()) {
        return false;
    }
    text = upToZero(text);
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '{') {
        return false;
    }
    std::int64_t stop = 0;
    return parseJsonText(m_root, text.substr(first), decodeUnicode, stop, true) == jsonParseOk &&
           m_root->type == JsonType::object;
}

// An empty string means the path found no node; firstSize plays no part in the result.
std::string JsonDocument::toJson(std::string_view path, bool pretty, bool escape,
                                 int firstSize) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    std::string out;
    if (!node) {
        return out;
    }
    (void)firstSize;  // the writer measures the text first and allocates it once
    writeJsonNode(node, out, pretty, escape);
    return out;
}

// --- structure ------------------------------------------------------------------------------

JsonType JsonDocument::typeAt(std::string_view path) const {
    return nodeTypeOf(findNodeByPath(m_root, path));
}

// Gives a view of the parent, or an empty document for the root or for a path that finds nothing.
JsonDocument JsonDocument::parentOf(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return viewOf(node ? node->parent : nullptr);
}

// A missing path, a scalar and an empty container all give 0.
int JsonDocument::count(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return node && isContainer(node) ? static_cast<int>(node->payload.list.count) : 0;
}

// Acts only when the root sits inside a container, which is the case for a view. Afterwards this
// document holds a standalone tree; a top-level root is left as it is.
void JsonDocument::detach() {
    if (m_root && m_root->parent) {
        detachNode(m_root);
        releaseNode(m_root);  // the container's reference; the document keeps its own
    }
}

// Fails on a node that is not an object and on a key that is not present.
bool JsonDocument::removeMember(std::string_view path, std::string_view key) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node || node->type != JsonType::object) {
        return false;
    }
    JsonNode* member = findMember(node, key);
    if (!member) {
        return false;
    }
    detachNode(member);
    releaseNode(member);
    return true;
}

bool JsonDocument::removeElement(std::string_view path, int index) {
    JsonNode* node = makeNodeByPath(m_root, path);
    return node && removeChildAt(node, index);
}

void JsonDocument::emptyAt(std::string_view path) {
    if (JsonNode* node = makeNodeByPath(m_root, path)) {
        clearContent(node);
    }
}

// --- members and elements -------------------------------------------------------------------

bool JsonDocument::setMember(std::string_view path, std::string_view key,
                             const JsonDocument& other) {
    // The member holds a copy of the other root, so later edits to other do not show here. An
    // empty other document gives false.
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root) {
        return false;
    }
    setMemberNode(target, key, copyNode(other.m_root));
    return true;
}

// The view shares the member with this tree, so writes through it change this document.
JsonDocument JsonDocument::getMember(std::string_view path, std::string_view key) const {
    return viewOf(findMember(findNodeByPath(m_root, path), key));
}

std::string JsonDocument::keyAt(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return node ? std::string(node->keyText()) : std::string();
}

bool JsonDocument::appendCopy(std::string_view path, const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root) {
        return false;
    }
    appendChild(target, copyNode(other.m_root));
    return true;
}

// When insertChild refuses the copy, the copy is released so nothing leaks.
bool JsonDocument::insertCopy(std::string_view path, int index, const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root) {
        return false;
    }
    JsonNode* copy = copyNode(other.m_root);
    if (!insertChild(target, index, copy)) {
        releaseNode(copy);
        return false;
    }
    return true;
}

JsonDocument JsonDocument::elementAt(std::string_view path, int index) const {
    return viewOf(childAt(findNodeByPath(m_root, path), index));
}

// The copy is made and the target turned into an array before the index is checked.
bool JsonDocument::setElement(std::string_view path, int index, const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root) {
        return false;
    }
    JsonNode* copy = copyNode(other.m_root);
    makeNodeArray(target);
    if (index < 0) {
        releaseNode(copy);
        return false;
    }
    auto& list = target->payload.list;
    if (static_cast<std::uint32_t>(index) < list.count) {
        // The old element leaves at once, also when a view still holds it.
        JsonNode* old = list.items[index];
        list.items[index] = copy;
        copy->parent = target;
        old->parent = nullptr;
        releaseNode(old);
        return true;
    }
    // Pads with null elements up to the index. Example: with count 2 and index 4, nulls go to 2
    // and 3 and the copy to 4.
    while (list.count < static_cast<std::uint32_t>(index)) {
        appendChild(target, newNullNode(JsonSlot::element));
    }
    appendChild(target, copy);
    return true;
}

// Walks the path with lookups only and never makes a node. An empty path, or one that yields no
// steps, gives false even when a root exists.
bool JsonDocument::exists(std::string_view path) const {
    if (!m_root || path.empty()) {
        return false;
    }
    const JsonPath steps(path);
    if (steps.size() == 0) {
        return false;
    }
    JsonNode* node = m_root;
    for (std::size_t i = 0; i < steps.size() && node; ++i) {
        const JsonPathStep& step = steps[i];
        node = step.isIndex ? childAt(node, step.index) : findMember(node, step.name);
    }
    return node != nullptr;
}

JsonDocument JsonDocument::nodeAt(std::string_view path) {
    return viewOf(makeNodeByPath(m_root, path));
}

bool JsonDocument::makeObject(std::string_view path) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    makeNodeObject(node);
    return true;
}

bool JsonDocument::makeArray(std::string_view path) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    makeNodeArray(node);
    return true;
}

bool JsonDocument::appendAll(std::string_view path, const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root || other.m_root->type != JsonType::array) {
        return false;
    }
    // The held reference keeps the source array alive while the target changes. n is fixed
    // beforehand, so appending an array to itself appends each element once: count 2 becomes 4
    // instead of growing without end.
    JsonDocument source = other;  // keeps the other array alive while the target changes
    makeNodeArray(target);
    const std::uint32_t n = source.m_root->payload.list.count;
    for (std::uint32_t i = 0; i < n && i < source.m_root->payload.list.count; ++i) {
        appendChild(target, copyNode(source.m_root->payload.list.items[i]));
    }
    return true;
}

bool JsonDocument::insertMember(std::string_view path, int position, std::string_view key,
                                const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || !other.m_root) {
        return false;
    }
    JsonNode* copy = copyNode(other.m_root);
    // A refused insert releases the copy, as insertCopy does.
    if (!insertMemberNode(target, position, key, copy)) {
        releaseNode(copy);
        return false;
    }
    return true;
}

// --- typed values ---------------------------------------------------------------------------

bool JsonDocument::setText(std::string_view path, std::string_view text) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    setNodeString(node, text);
    return true;
}

bool JsonDocument::setNull(std::string_view path) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    setNodeNull(node);
    return true;
}

bool JsonDocument::setBool(std::string_view path, bool value) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    setNodeBool(node, value);
    return true;
}

bool JsonDocument::setNumber(std::string_view path, double value) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    setNodeNumber(node, value, {});
    return true;
}

bool JsonDocument::setInt64(std::string_view path, std::int64_t value) {
    JsonNode* node = makeNodeByPath(m_root, path);
    if (!node) {
        return false;
    }
    setNodeInt64(node, value, {});
    return true;
}

bool JsonDocument::setInt(std::string_view path, std::int32_t value) {
    return setInt64(path, value);
}

std::string JsonDocument::literalAt(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return node ? std::string(node->literalText()) : std::string();
}

std::string JsonDocument::getText(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    if (!node) {
        return {};
    }
    if (node->type == JsonType::string) {
        return std::string(node->payload.string.view());
    }
    return std::string(node->literalText());
}

bool JsonDocument::getBool(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    switch (nodeTypeOf(node)) {
        case JsonType::number:
            // Only a magnitude above 1e-7 counts as true, so 1e-8 reads false.
            return std::fabs(node->payload.scalar.number) > 0.0000001;  // NaN: false
        case JsonType::integer:
            // Only the low 32 bits count: 4294967296 has zero low bits and reads false.
            return static_cast<std::uint32_t>(node->payload.scalar.integer) != 0;
        case JsonType::boolean:
            return node->payload.scalar.boolean;
        default:
            return false;
    }
}

double JsonDocument::getNumber(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return node ? node->numberValue() : 0.0;
}

std::int64_t JsonDocument::getInt64(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    return node ? node->integerValue() : 0;
}

// Strings go through readIntText, and every other value is cut to its low 32 bits: 4294967297
// gives 1, and 2147483648 gives -2147483648.
std::int32_t JsonDocument::getInt(std::string_view path) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    if (!node) {
        return 0;
    }
    if (node->type == JsonType::string) {
        return readIntText(node->payload.string.view());
    }
    // The low 32 bits of the 64-bit value.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(node->integerValue()));
}

// names is cleared only when the node is an object; otherwise it is left as it was and 0 is
// returned.
int JsonDocument::memberNames(std::string_view path, std::vector<std::string>& names) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    if (nodeTypeOf(node) != JsonType::object) {
        return 0;
    }
    const auto& list = node->payload.list;
    names.clear();
    names.reserve(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        names.emplace_back(list.items[i]->key.view());
    }
    return static_cast<int>(list.count);
}

// Each view shares its child with this tree. documents is replaced only when there is at least one
// child.
int JsonDocument::children(std::string_view path, std::vector<JsonDocument>& documents) const {
    const JsonNode* node = findNodeByPath(m_root, path);
    if (!node || !isContainer(node) || node->payload.list.count == 0) {
        return 0;
    }
    const auto& list = node->payload.list;
    std::vector<JsonDocument> views;
    views.reserve(list.count);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        views.push_back(viewOf(list.items[i]));
    }
    documents = std::move(views);
    return static_cast<int>(list.count);
}

// --- copy, sort and merge -------------------------------------------------------------------

JsonDocument JsonDocument::clone(std::string_view path) {
    // copyNode makes a tree independent of this document, whose reference the result owns. A path
    // that resolves to nothing gives an empty document.
    JsonNode* node = makeNodeByPath(m_root, path);
    JsonDocument document;
    if (node) {
        document.m_root = copyNode(node);
    }
    return document;
}

// Keys are compared bytewise with string_view::compare, and descending negates the result. Items
// are swapped in place and reindexMembers runs afterwards.
bool JsonDocument::sortByKey(std::string_view path, bool descending) {
    JsonNode* node = findNodeByPath(m_root, path);
    if (nodeTypeOf(node) != JsonType::object) {
        return false;
    }
    auto& list = node->payload.list;
    quickSort(list.items, list.count, [descending](const JsonNode* a, const JsonNode* b) {
        const int c = a->key.view().compare(b->key.view());
        return descending ? -c : c;
    });
    reindexMembers(node);
    return true;
}

// routine's result is read like compare: above 0 puts a after b. user is passed unchanged to every
// call. Arrays and objects are both sorted.
void JsonDocument::sortWith(std::string_view path, JsonCompare routine, std::int32_t user) {
    JsonNode* node = findNodeByPath(m_root, path);
    if (!routine || !node || !isContainer(node)) {
        return;
    }
    auto& list = node->payload.list;
    quickSort(list.items, list.count, [routine, user](const JsonNode* a, const JsonNode* b) {
        return routine(*a, *b, user);
    });
    reindexMembers(node);
}

// The text is parsed into a fresh document. Two objects merge member by member through
// mergeObjects; otherwise the parsed value replaces the target under the target's key in its
// parent object. Example: when "a" holds 1 and the text is [1,2], "a" becomes [1,2].
bool JsonDocument::mergeText(std::string_view path, std::string_view text, bool decodeUnicode,
                             bool addMissing) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target) {
        return false;
    }
    JsonDocument parsed = newObject();
    if (!parsed.m_root) {
        return false;
    }
    std::int64_t stop = 0;
    if (parseJsonText(parsed.m_root, upToZero(text), decodeUnicode, stop) != jsonParseOk) {
        return false;
    }
    JsonNode* source = parsed.m_root;
    if (target->type == JsonType::object && source->type == JsonType::object) {
        return mergeObjects(target, source, addMissing);
    }
    if (target->parent && target->parent->type == JsonType::object) {
        // The parsed value takes the place of the node at the path.
        const std::string key(target->key.view());
        // parsed still holds its own reference and releases it on return, so the parent needs one
        // of its own.
        addRef(source);
        setMemberNode(target->parent, key, source);
        return true;
    }
    // Fails when the target is the root or sits in an array.
    return false;
}

// Unlike mergeText this does not recurse: every source member, nested objects included, replaces
// or adds a copy under its key. The held source and the fixed n keep the loop sound even when the
// target lies inside the source.
bool JsonDocument::mergeObject(std::string_view path, const JsonDocument& other) {
    JsonNode* target = makeNodeByPath(m_root, path);
    if (!target || nodeTypeOf(other.m_root) != JsonType::object) {
        return false;
    }
    const JsonDocument source = other;  // alive while the target changes
    makeNodeObject(target);
    const std::uint32_t n = source.m_root->payload.list.count;
    for (std::uint32_t i = 0; i < n && i < source.m_root->payload.list.count; ++i) {
        const JsonNode* member = source.m_root->payload.list.items[i];
        const std::string key(member->key.view());
        setMemberNode(target, key, copyNode(member));
    }
    return true;
}

}  // namespace kd
