#pragma once
// The checks of a filter window, run on the filter as it would be stored (its members by key)
// in the window's order: the first failing one's message is shown and nothing is stored.
// Lengths are code page 936 bytes; numbers are read as typed into an edit (full-width forms
// folded, text that is no number reads 0) and compared with a slack of 1e-7.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "service/json/json_document.h"

namespace kd {

using ScreenCheck = std::function<std::optional<std::string>(const JsonDocument& filter)>;

// The text member is longer than `most` bytes.
ScreenCheck screenLongerThan(std::string key, std::size_t most, std::string message);
// The comparison `compareKey` asks for a condition (not 0) and the text member is empty.
ScreenCheck screenEmptyWhenCompared(std::string key, std::string compareKey, std::string message);
// The comparison is the range code and the text member (the range's end) is empty.
ScreenCheck screenEmptyForRange(std::string key, std::string compareKey, std::int64_t rangeCode,
                                std::string message);
// The text member read as a number (its whole text, service/amount_text.h) lies outside
// [low, high] or is no number; only while the comparison asks for a condition (an empty
// compareKey: always).
ScreenCheck screenNumberOutside(std::string key, std::string compareKey, double low, double high,
                                std::string message);
// The text member read as an integer lies outside [low, high] or is no integer.
ScreenCheck screenIntegerOutside(std::string key, std::int32_t low, std::int32_t high,
                                 std::string message);

}  // namespace kd
