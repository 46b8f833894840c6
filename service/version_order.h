#pragma once
// Which of two console versions is newer.

#include <string_view>

namespace kd {

// True when `offered` is a newer version than `current`. Versions of dotted numbers compare
// number by number ("2022.09.20" equals "2022.9.20"; a missing part counts as 0); when either is
// not dotted numbers, any difference in the text counts as newer.
bool isNewerVersion(std::string_view offered, std::string_view current);

}  // namespace kd
