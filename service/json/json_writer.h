#pragma once

#include <string>
#include <string_view>

#include "service/json/json_node.h"

namespace kd {

// Appends the node's JSON text: members in member order, numbers by their literal; pretty
// puts an object's members on lines of their own, indented with TABs. No recursion.
void writeJsonNode(const JsonNode* node, std::string& out, bool pretty, bool escape);

// Appends text with backslash, slash, double quote and control characters escaped; other
// characters (all non-ASCII) unchanged. Keys also escape the single quote, which would end a
// key when the text is read back.
void escapeJsonText(std::string_view text, std::string& out, bool key = false);

}  // namespace kd
