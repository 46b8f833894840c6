#pragma once
// Text files the developer hands the console (import lists) and the files it writes for him in
// reply (reports, duplicates). A file with a UTF-16 byte-order mark is read as UTF-16 of that
// order; one whose bytes are valid UTF-8 as UTF-8, a leading byte-order mark skipped; any other
// as code page 936. Bytes that are none of these, and a NUL character, make no text: such a
// file is refused, never read as garbage. Lines may end with CR LF, LF or CR. What
// the console writes for such a file keeps the file's own encoding and line ends, so it opens
// in the same editor the same way.

#include <string>
#include <string_view>
#include <vector>

namespace kd {

enum class TextEncoding {
    Utf8,
    Utf8WithBom,
    Gbk,
    Utf16Le,  // with its byte-order mark
    Utf16Be,
};

// Why a file's bytes are no text.
enum class TextFault {
    none,
    nulCharacter,  // a NUL: a binary file (or UTF-16 without its mark)
    badEncoding,   // bytes that are not a character of the file's encoding
};

struct TextFileForm {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string lineEnd = "\r\n";  // the first line end of the file; CR LF when it has none
};

struct DecodedText {
    std::string text;  // UTF-8, line ends as in the file
    TextFileForm form;
    TextFault fault = TextFault::none;  // when set, the text is not to be used
    int faultLine = 0;                  // the 1-based line of the first fault
};

DecodedText decodeTextFile(std::string_view bytes);
// The same, taking the bytes over as the text where they are one (UTF-8 without its mark).
DecodedText decodeTextFile(std::string&& bytes);
// The start of a file's bytes that holds whole lines only: up to its last line break (none
// when it has no break). For a file read only in part, whose last line and character may be
// cut.
std::string_view wholeLinesOf(std::string_view bytes);
// The bytes of a UTF-8 text in the form (a byte-order mark first for Utf8WithBom). The text's
// line ends are kept as they are: write it with form.lineEnd.
std::string encodeTextFile(std::string_view utf8, TextEncoding encoding);
// Every CR LF, LF or CR of the text becomes `lineEnd`.
std::string withLineEnds(std::string_view text, std::string_view lineEnd);

// The lines of a text: each CR LF, LF or CR ends one; a break at the very end adds no line;
// an empty text has none. Views into `text`.
std::vector<std::string_view> splitTextLines(std::string_view text);

// Reserves room for `size` bytes in the text. A large one is asked to come in huge pages: memory
// touched the first time costs a fault a page, which for a file of many megabytes costs more
// than reading it.
void reserveLarge(std::string& text, std::size_t size);

// The whole file; false when it cannot be read or is no regular file (a folder, a pipe).
bool readFileBytes(const std::string& path, std::string& bytes);
// At most `limit` bytes from the start of a regular file; `cut` when it holds more.
enum class FileStartRead { whole, cut, failed };
FileStartRead readFileStart(const std::string& path, std::size_t limit, std::string& bytes);
// Writes the UTF-8 text in the form, line ends turned to form.lineEnd, replacing the file and
// creating its folder when missing; only the owner may read or write the file. False when it
// cannot be written.
bool writeTextFile(const std::string& path, std::string_view utf8, const TextFileForm& form);

}  // namespace kd
