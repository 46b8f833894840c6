#pragma once
// Text files the developer hands the console (import lists) and the files it writes for him in
// reply (reports, duplicates). A file whose bytes are valid UTF-8 is read as UTF-8, a leading
// byte-order mark skipped; any other as code page 936. Lines may end with CR LF, LF or CR. What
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
};

struct TextFileForm {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string lineEnd = "\r\n";  // the first line end of the file; CR LF when it has none
};

struct DecodedText {
    std::string text;  // UTF-8, line ends as in the file
    TextFileForm form;
};

bool isValidUtf8(std::string_view bytes);

DecodedText decodeTextFile(std::string_view bytes);
// The bytes of a UTF-8 text in the form (a byte-order mark first for Utf8WithBom). The text's
// line ends are kept as they are: write it with form.lineEnd.
std::string encodeTextFile(std::string_view utf8, TextEncoding encoding);
// Every CR LF, LF or CR of the text becomes `lineEnd`.
std::string withLineEnds(std::string_view text, std::string_view lineEnd);

// The lines of a text: each CR LF, LF or CR ends one; a break at the very end adds no line;
// an empty text has none. Views into `text`.
std::vector<std::string_view> splitTextLines(std::string_view text);

// The whole file; false when it cannot be read.
bool readFileBytes(const std::string& path, std::string& bytes);
// Writes the UTF-8 text in the form, line ends turned to form.lineEnd, replacing the file and
// creating its folder when missing; only the owner may read or write the file. False when it
// cannot be written.
bool writeTextFile(const std::string& path, std::string_view utf8, const TextFileForm& form);

}  // namespace kd
