#pragma once
// Rows to request data: the clicked row, or every ticked row, of a list becomes objects of the
// request's "data" array, built from a field spec such as "id appId cdkey-".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kd {

class JsonDocument;

// One word of a field spec. A word holding "-" sends its column as text, any other word sends
// it as a 64-bit integer; the key (and the column name) is the word without its "-".
struct FieldSpecEntry {
    std::string key;
    bool asText = false;
};
std::vector<FieldSpecEntry> parseFieldSpec(std::string_view spec);

// Leading spaces, one optional sign, then the decimal digits up to the first other character;
// 0 when there are none. Values beyond 64 bits stop at the limit.
std::int64_t leadingInt64(std::string_view text);
// The same, false when the text holds no digit where the number should start (an empty or
// null cell, "abc").
bool readLeadingInt64(std::string_view text, std::int64_t& value);

// An id as a cell or a reply's text holds it: an optional "-", then decimal digits only, within
// 64 bits. Anything else ("12abc", "1e308", "1.5", " 7", "") is no id: read leniently it would
// name another record.
bool readIdText(std::string_view text, std::int64_t& value);

// addRowToData / addCheckedRowsToData: a chosen row whose number column holds no id (a null or
// unreadable one). Nothing is appended: an action must not go out for another record.
inline constexpr int kRowDataUnreadable = -1;

// Appends the object of the row holding `elementInRow` to request "data". Returns the size of
// "data" afterwards; 0 and nothing changed when the list is not a live list with columns, or
// when the spec names a column the list lacks (a programming error: asserts in debug builds);
// kRowDataUnreadable and nothing changed when a number word's cell holds no id (readIdText).
// Send the request only when the result is above 0.
int addRowToData(kit::Handle list, kit::Handle elementInRow, std::string_view fieldSpec,
                 JsonDocument& request);

// Appends one object per ticked row, in row order. Same result rules as addRowToData (one
// unreadable row leaves out all of them); with nothing ticked the result is the size "data"
// already had (0 on a fresh request).
int addCheckedRowsToData(kit::Handle list, std::string_view fieldSpec, JsonDocument& request);

}  // namespace kd
