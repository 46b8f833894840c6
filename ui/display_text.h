#pragma once
// Texts cut for display: what the service sends can be any length, and a widget lays out all
// it is given. The whole text stays where it is copied or sent back.

#include <cstddef>
#include <string>
#include <string_view>

namespace kd {

// The text up to `maxChars` characters (code points of UTF-8); a longer one is cut there and
// ends in "…". Never splits a character.
std::string clipText(std::string_view text, std::size_t maxChars);

}  // namespace kd
