#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service/json/json_node.h"

namespace kd {

// Reads a JSON text into target by the console's lenient grammar (one pass, no recursion).
// Gives 0 or a JsonParseCode; on failure the target is emptied (its type kept) and
// stopPosition says where reading stopped. With oneValue, anything but blanks after the first
// top-level value is a value syntax error (the lenient grammar reads several in a row).
int parseJsonText(JsonNode* target, std::string_view text, bool decodeUnicode,
                  std::int64_t& stopPosition, bool oneValue = false);

// Undoes the escapes of a key or quoted value into out (room for text.size() bytes);
// gives the size written. \uXXXX (surrogate pairs too) becomes UTF-8 when decodeUnicode.
std::size_t unescapeJsonText(std::string_view text, char* out, bool decodeUnicode) noexcept;

}  // namespace kd
