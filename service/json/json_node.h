#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kd {

// The node's type code; none stands for a missing node.
enum class JsonType : std::int8_t {
    none = -1,
    null = 0,
    number = 1,
    integer = 2,
    boolean = 3,
    string = 4,
    array = 5,
    object = 6,
};

// A UTF-8 text of 16 bytes: up to 14 bytes inline, longer ones on the heap. Trivially
// copyable on purpose: its owner frees it (nodes keep it inside a union).
class JsonText {
public:
    static constexpr std::size_t inlineCapacity = 14;

    std::string_view view() const noexcept {
        if (isHeap()) {
            return {heapPointer(), heapSize()};
        }
        return {reinterpret_cast<const char*>(m_bytes), m_bytes[15]};
    }
    std::size_t size() const noexcept { return isHeap() ? heapSize() : m_bytes[15]; }
    bool empty() const noexcept { return size() == 0; }

    void reset() noexcept { std::memset(m_bytes, 0, sizeof m_bytes); }
    void assign(std::string_view text);  // the old text must have been freed
    void free() noexcept {               // frees and empties
        if (isHeap()) {
            freeHeap();
        }
        reset();
    }
    // Makes room for size bytes (old text freed first) and returns where to write them.
    char* prepare(std::size_t size);
    void shrink(std::size_t size) noexcept;  // to a size not above the current one

private:
    static constexpr unsigned char heapTag = 0x80;
    void freeHeap() noexcept;
    bool isHeap() const noexcept { return m_bytes[15] == heapTag; }
    char* heapPointer() const noexcept {
        char* p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    std::uint32_t heapSize() const noexcept {
        std::uint32_t n;
        std::memcpy(&n, m_bytes + 8, sizeof n);
        return n;
    }

    alignas(8) unsigned char m_bytes[16];
};

class JsonMemberIndex;

// One node of a tree. Reference-counted: a container holds one reference on each child, a
// document one on its root. The fields are the document's business; comparison routines of
// sortWith read them through the accessors below.
//
// The key fields come last, and only a keyed node has them: an element made for a list (by the
// parser, a copy, or a path that pads a list) is allocated without them, 40 bytes instead of
// 64, since a list of numbers is mostly nodes. Such an element never becomes a member: what
// goes into an object is always a new keyed node.
struct JsonNode {
    std::atomic<std::int32_t> refs;
    JsonType type;
    bool keyed;                // the key fields below exist
    std::uint16_t slabOffset;  // where the node's memory came from
    JsonNode* parent;
    union Payload {
        struct Scalar {
            union {
                double number;
                std::int64_t integer;
                bool boolean;
            };
            JsonText literal;  // as read or formatted; empty when dropped
        } scalar;
        JsonText string;
        struct List {
            JsonNode** items;
            std::uint32_t count;
            std::uint32_t capacity;
            JsonMemberIndex* index;  // objects with many members
        } list;
    } payload;
    // Keyed nodes only.
    std::uint32_t keyHash;
    JsonText key;  // a member's name; empty for roots and elements

    // Read access for comparison routines.
    JsonType typeOf() const noexcept { return type; }
    std::string_view keyText() const noexcept { return keyed ? key.view() : std::string_view{}; }
    std::string_view stringValue() const noexcept {
        return type == JsonType::string ? payload.string.view() : std::string_view{};
    }
    std::string_view literalText() const noexcept;
    double numberValue() const noexcept;         // as getNumber reads a node
    std::int64_t integerValue() const noexcept;  // as getInt64 reads a node
    std::uint32_t childCount() const noexcept {
        return type == JsonType::array || type == JsonType::object ? payload.list.count : 0;
    }
    const JsonNode* childAt(std::uint32_t index) const noexcept {
        return index < childCount() ? payload.list.items[index] : nullptr;
    }
};

static_assert(sizeof(JsonNode) == 64, "a keyed node fills one cache line");
// The size of a node without the key fields (an element made for a list).
inline constexpr std::size_t jsonElementNodeSize = 40;

}  // namespace kd
