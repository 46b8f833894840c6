#pragma once
// Field checks of the login page, and the two small tests the account pages share. Texts are
// UTF-8; lengths count code page 936 bytes, as the service does.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kd {

// Empty once every space is removed.
bool isBlankField(std::string_view text);

// Byte length of the text in code page 936, taken of the text as typed.
bool hasByteLengthBetween(std::string_view text, std::size_t low, std::size_t high);

// The message of the first field that fails, in the page's order; nothing when all pass.
std::optional<std::string_view> checkLoginFields(std::string_view user, std::string_view pwd,
                                                 std::string_view code);

}  // namespace kd
