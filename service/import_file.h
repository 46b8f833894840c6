#pragma once
// An import file the user picked, read off the UI thread: only a regular file (a folder or a
// pipe reads as unreadable, and a pipe never holds the reader), decoded as a text file, refused
// when it is no text, and parsed by the import's line layout. A file is read only as far as
// one request can carry: one whose "info" would pass the bound is refused with the number of
// its first lines that fit, without reading the rest.

#include <cstddef>
#include <string>

#include "service/import_lines.h"
#include "service/text_file.h"

namespace kd {

struct ImportFileRead {
    enum class Outcome {
        parsed,      // `parse` and `form` hold the result (bad lines included)
        unreadable,  // cannot be opened or read, or no regular file
        empty,       // no text
        notText,     // `fault` at `faultLine`
        tooLarge,    // only `linesThatFit` of its first non-empty lines fit in one request
    };
    Outcome outcome = Outcome::unreadable;
    ImportParse parse;
    // The file as UTF-8 when it was parsed without a bad line: the upload writes its lines.
    std::string text;
    TextFileForm form;
    TextFault fault = TextFault::none;
    int faultLine = 0;
    int linesThatFit = 0;
};

// `maxInfoBytes` bounds the text of {"info":[...]} (see parseImportText). The file is read at
// most to twice that size: no file larger than that makes a smaller "info" but by fields the
// layout ignores.
ImportFileRead readImportFile(const std::string& path, const ImportLayout& layout,
                              std::size_t maxInfoBytes);

// The longest request text whose signed envelope stays within `bound` bytes (the request goes
// as hex, two characters a byte, with the envelope's own members around it).
std::size_t requestTextBudget(std::size_t bound);

}  // namespace kd
