#pragma once
// The import files of card keys, single codes and end users: one record per line, fields joined
// by "#?#", every line checked before anything is sent. An import describes its line as an
// ImportLayout (its fields, their checks and messages); parseImportText does the rest:
//  - lines end with CR LF, LF or CR; each has its 1-based number, empty lines counted; an empty
//    line is skipped (not checked, counted, reported or sent) but keeps its number;
//  - fields beyond the layout are ignored; a field the line lacks reads "" and is not checked;
//    a separator at the very end of a line adds no field;
//  - each failing check appends its message (they begin with "|**|") in field order;
//  - good line n becomes element n-1 of "info", one member per field; the indexes of empty
//    lines hold null (the service may rely on the positions); "info" ends at the last good
//    line and is left out when the file has none;
//  - a file with a bad line has a report that repeats every non-empty line (its fields as read,
//  joined by "#?#", secret ones
//    masked), a bad line followed by "{", its messages, "}";
//  - a file whose "info" text would pass a given size is too large: parsing stops at the first
//    line that does not fit, bad lines measured as if they were good.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

enum class ImportValue {
    Text,     // sent as a JSON string
    Integer,  // the whole field a 32-bit decimal integer; sent as an integer
    Number,   // the whole field a decimal number; sent as a number
};

struct ImportField {
    std::string key;  // member of the line's object in "info"
    ImportValue type = ImportValue::Text;
    std::string message;  // appended when the field fails
    // Text fields: accepted when this says so (empty: any text). Gets the field as read.
    std::function<bool(std::string_view field)> accepts;
    // Number fields: the accepted range, each bound with a slack of 1e-7. An empty field is a
    // number field left out: it reads 0 and passes. Anything else must be a number as a whole
    // (trailing text is refused with notNumberMessage, or message when that is empty).
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::string notNumberMessage;
    // Applied to the field before it is sent and reported (the field as read when empty).
    std::function<std::string(std::string_view field)> normalize;
    // A password: the report shows "******" in place of a value it holds (sent unchanged).
    bool secret = false;
    // A secret field that holds that mask (a report imported again) fails with this message:
    // the mask would become every account's password.
    std::string maskedMessage;
};

struct ImportLayout {
    std::vector<ImportField> fields;
};

// Checks for ImportField::accepts. Lengths are code page 936 bytes.
std::function<bool(std::string_view)> importBytesBetween(std::size_t least, std::size_t most);
// 32 to 36 bytes and not made only of double-byte characters: the card-key and single-code rule.
std::function<bool(std::string_view)> importCardKeyText();

struct ImportParse {
    int lineCount = 0;  // non-empty lines
    bool hasBadLine = false;
    // UTF-8; every line ends with `lineEnd`. Made only for a file with a bad line: the report
    // is what the user gets to mend one.
    std::string report;
    // The "info" text would pass maxInfoBytes: nothing else above holds, but how many of the
    // first non-empty lines fit.
    bool tooLarge = false;
    int linesThatFit = 0;
};

// Checks every line. `lineEnd` ends each report line (the file's own line end). `maxInfoBytes`
// bounds the text of {"info":[...]}. "info" itself is not made here: a large file would hold
// it in memory, as large again as the text, from the read to the upload.
ImportParse parseImportText(std::string_view text, const ImportLayout& layout,
                            std::string_view lineEnd = "\r\n",
                            std::size_t maxInfoBytes = std::numeric_limits<std::size_t>::max());

// The request (compact JSON whose last member is the object "data") with the text's lines as
// "info", the last member of "data". The request as it is when the text has a bad line or no
// good one (parseImportText tells which before). Written on the upload's worker.
std::string importRequestText(std::string request, std::string_view text,
                              const ImportLayout& layout);

// The fields of one line.
std::vector<std::string_view> splitImportFields(std::string_view line);

// A field as a whole number: blanks around it allowed, nothing else.
std::optional<std::int32_t> wholeIntegerText(std::string_view text);
std::optional<double> wholeNumberText(std::string_view text);

}  // namespace kd
