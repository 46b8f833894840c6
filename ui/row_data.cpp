/*
 * Turns list rows into objects appended to a request's "data" array. A field spec is split on
 * spaces into words (parseFieldSpec), and each word is resolved to a list column by name
 * (resolveSpec). Each chosen row's cells are then written into a fresh JsonDocument under
 * "[0].<key>", as text or as a strictly read id (rowObject, readIdText). Both entry points build
 * every object before appending any, so a failure leaves the request as it was. The file also
 * holds the lenient and strict integer readers used elsewhere.
 */
#include "ui/row_data.h"

#include <cassert>
#include <charconv>
#include <limits>

#include "service/json/json_document.h"
#include "ui/list_kit.h"

namespace kd {

namespace {

// Splits on single spaces and drops empty pieces, so "a  b " gives "a" and "b", and an empty text
// gives no words. The <= bound lets a trailing space end the loop through the npos branch.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(' ', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) {
            words.push_back(text.substr(start, stop - start));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return words;
}

// The spec's entries resolved to list columns; empty when a key names no column.
struct ResolvedField {
    std::string path;  // "[0]." + key
    int column = 0;
    bool asText = false;
};

// Stops at the first unknown key, leaving `out` partly filled; callers then discard it and append
// nothing.
bool resolveSpec(kit::Handle list, std::string_view spec, std::vector<ResolvedField>& out) {
    for (const FieldSpecEntry& e : parseFieldSpec(spec)) {
        const int column = columnIndex(list, e.key);
        if (column < 0) {
            // Reading column 0 instead would send another column's value under this key.
            assert(false && "field spec names a column the list does not have");
            return false;
        }
        // Each key is written into the first element of the row's document.
        out.push_back({"[0]." + e.key, column, e.asText});
    }
    return true;
}

// The row's object; false when a number word's cell holds no id.
bool rowObject(kit::Handle list, int row, const std::vector<ResolvedField>& fields,
               JsonDocument& object) {
    // Resets the document, so an emplaced or reused document starts empty.
    object.newDocument();
    for (const ResolvedField& f : fields) {
        const std::string text = kit::listCell(list, row, f.column);
        std::int64_t value = 0;
        if (f.asText) {
            object.setText(f.path, text);
        } else if (readIdText(text, value)) {
            object.setInt64(f.path, value);
        } else {
            // A numeric cell that fails readIdText (empty, "12abc", "1.5") ends the row. The
            // fields already set stay in `object`, but both callers drop it.
            return false;
        }
    }
    return true;
}

bool isList(kit::Handle list) {
    return list != 0 && kit::isLive(list) && kit::listColumnCount(list) > 0;
}

}  // namespace

std::vector<FieldSpecEntry> parseFieldSpec(std::string_view spec) {
    std::vector<FieldSpecEntry> entries;
    for (const std::string_view word : splitWords(spec)) {
        FieldSpecEntry e;
        // Every "-" anywhere in the word sets text mode and is left out of the key, so "cd-key"
        // gives key "cdkey" sent as text.
        for (const char ch : word) {
            if (ch == '-') {
                e.asText = true;
            } else {
                e.key.push_back(ch);
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::int64_t leadingInt64(std::string_view text) {
    std::int64_t value = 0;
    readLeadingInt64(text, value);
    return value;
}

bool readLeadingInt64(std::string_view text, std::int64_t& result) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    // A negative number may reach one more than INT64_MAX, i.e. the magnitude of INT64_MIN.
    const std::uint64_t cap = negative ? limit + 1 : limit;
    std::uint64_t value = 0;
    const std::size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Integer division makes this the test for value * 10 + digit > cap without overflowing.
        // On overflow the value sticks at cap and reading stops, so "99999999999999999999" gives
        // INT64_MAX and true.
        if (value > (cap - digit) / 10) {
            value = cap;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative) {
        // The magnitude limit + 1 cannot be negated as an int64, so INT64_MIN is assigned
        // directly.
        result = value == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(value);
    } else {
        result = static_cast<std::int64_t>(value);
    }
    // A sign with no digits after it ("-", "+x") returns false with result 0.
    return i > firstDigit;
}

bool readIdText(std::string_view text, std::int64_t& value) {
    // The character check rejects signs other than a leading "-", spaces, dots and exponents;
    // from_chars then catches only overflow. For example, "9223372036854775808" is all digits but
    // out of range, so it returns false.
    const std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    std::int64_t read = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, read);
    if (error != std::errc() || stop != end) {
        return false;  // beyond 64 bits
    }
    value = read;
    return true;
}

int addRowToData(kit::Handle list, kit::Handle elementInRow, std::string_view fieldSpec,
                 JsonDocument& request) {
    if (!isList(list)) {
        return 0;
    }
    // A negative row means the element is not inside any row of this list.
    const int row = kit::listRowOf(list, elementInRow);
    std::vector<ResolvedField> fields;
    if (row < 0 || !resolveSpec(list, fieldSpec, fields)) {
        return 0;
    }
    JsonDocument object;
    if (!rowObject(list, row, fields, object)) {
        return kRowDataUnreadable;
    }
    request.appendAll("data", object);
    return request.count("data");
}

int addCheckedRowsToData(kit::Handle list, std::string_view fieldSpec, JsonDocument& request) {
    if (!isList(list)) {
        return 0;
    }
    std::vector<ResolvedField> fields;
    if (!resolveSpec(list, fieldSpec, fields)) {
        return 0;
    }
    const int rows = kit::listRowCount(list);
    std::vector<JsonDocument> objects;
    for (int row = 0; row < rows; ++row) {
        // Only rows whose row data is 1 count as ticked here.
        if (kit::listRowData(list, row) != 1) {
            continue;
        }
        // The objects are collected first, so one unreadable row returns before anything is
        // appended.
        if (!rowObject(list, row, fields, objects.emplace_back())) {
            return kRowDataUnreadable;
        }
    }
    for (const JsonDocument& object : objects) {
        request.appendAll("data", object);
    }
    return request.count("data");
}

}  // namespace kd
