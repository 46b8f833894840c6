#pragma once

// Node-level operations of the JSON tree; only the document's own code uses them.

#include <cstdint>
#include <string_view>

#include "service/json/json_node.h"

namespace kd {

// What a new node is made for: anywhere (keyed), or only as an element of a list, which saves
// the key fields (see JsonNode).
enum class JsonSlot : bool { keyed, element };

// Makers: a new node with one reference (the caller's), no parent and no key.
JsonNode* newObjectNode(JsonSlot slot = JsonSlot::keyed);
JsonNode* newArrayNode(JsonSlot slot = JsonSlot::keyed);
JsonNode* newNullNode(JsonSlot slot = JsonSlot::keyed);
JsonNode* newBoolNode(bool value, JsonSlot slot = JsonSlot::keyed);
// An empty literal gets the text of the value.
JsonNode* newNumberNode(double value, std::string_view literal, JsonSlot slot = JsonSlot::keyed);
JsonNode* newInt64Node(std::int64_t value, std::string_view literal,
                       JsonSlot slot = JsonSlot::keyed);
JsonNode* newStringNode(std::string_view text, JsonSlot slot = JsonSlot::keyed);

void addRef(JsonNode* node) noexcept;
// At zero the node leaves its container and the tree below it is freed (without recursion).
void releaseNode(JsonNode* node) noexcept;

// Frees a node's content: children released (each leaves the node), texts and literal freed.
// The type is left to the caller, who sets the new content next.
void freeContent(JsonNode* node) noexcept;
// Empties a node and keeps its type: children released, value 0, literal dropped.
void clearContent(JsonNode* node) noexcept;

void setNodeNull(JsonNode* node);
void setNodeBool(JsonNode* node, bool value);
void setNodeNumber(JsonNode* node, double value, std::string_view literal);
void setNodeInt64(JsonNode* node, std::int64_t value, std::string_view literal);
void setNodeString(JsonNode* node, std::string_view text);
void makeNodeObject(JsonNode* node);  // an object keeps its members
void makeNodeArray(JsonNode* node);   // an array keeps its elements

// Containers take over the caller's reference to the child, also when they throw.
void appendChild(JsonNode* node, JsonNode* child);
bool insertChild(JsonNode* node, int index, JsonNode* child);  // 0..count; false: child kept
// Puts child under key; a member of that key is replaced where it stands.
void setMemberNode(JsonNode* node, std::string_view key, JsonNode* child);
// As setMemberNode, but a new key goes to the position (0..count); false: child kept.
bool insertMemberNode(JsonNode* node, int position, std::string_view key, JsonNode* child);
// Appends a member whose key the object is known not to hold yet.
void appendNewMember(JsonNode* node, std::string_view key, std::uint32_t hash, JsonNode* child);
JsonNode* findMember(const JsonNode* node, std::string_view key) noexcept;
// After an object's members moved within its list (a sort): its index follows.
void reindexMembers(JsonNode* object) noexcept;
// Makes room in an array's or object's list for count children in all.
void reserveChildren(JsonNode* node, std::uint32_t count);
// The node leaves its container (its key dropped); the container's reference goes back to the
// caller, who releases it.
void detachNode(JsonNode* node) noexcept;
// Takes the element at index out of an array and releases it.
bool removeChildAt(JsonNode* node, int index) noexcept;

// A deep copy with one reference (a keyed root); numbers get their literal formatted anew. No
// recursion.
JsonNode* copyNode(const JsonNode* node);

std::uint32_t hashKey(std::string_view key) noexcept;

inline JsonType nodeTypeOf(const JsonNode* node) noexcept {
    return node ? node->type : JsonType::none;
}
inline bool isContainer(const JsonNode* node) noexcept {
    return node->type == JsonType::array || node->type == JsonType::object;
}

}  // namespace kd
