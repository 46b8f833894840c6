#include "service/import_file.h"

#include <limits>
#include <utility>

namespace kd {

namespace {

// The envelope's members besides the request: nonce, timestamp, signature, names and quotes.
constexpr std::size_t kEnvelopeRoom = 256;

}  // namespace

std::size_t requestTextBudget(std::size_t bound) {
    return bound > kEnvelopeRoom ? (bound - kEnvelopeRoom) / 2 : 0;
}

ImportFileRead readImportFile(const std::string& path, const ImportLayout& layout,
                              std::size_t maxInfoBytes) {
    ImportFileRead out;
    const std::size_t readLimit = maxInfoBytes > std::numeric_limits<std::size_t>::max() / 2
                                      ? std::numeric_limits<std::size_t>::max()
                                      : maxInfoBytes * 2;
    std::string bytes;
    const FileStartRead read = readFileStart(path, readLimit, bytes);
    if (read == FileStartRead::failed) {
        return out;
    }
    const std::string_view whole =
        read == FileStartRead::cut ? wholeLinesOf(bytes) : std::string_view(bytes);
    const bool cut = whole.size() < bytes.size();
    DecodedText decoded = cut ? decodeTextFile(whole) : decodeTextFile(std::move(bytes));
    if (decoded.fault == TextFault::none && cut) {
        // What follows the last whole line may hold the NUL that makes it no text (a file of
        // zeros has no line at all); its cut end may hold half a character, which is no fault.
        const DecodedText all = decodeTextFile(bytes);
        if (all.fault == TextFault::nulCharacter) {
            decoded = all;
        }
    }
    if (decoded.fault != TextFault::none) {
        out.outcome = ImportFileRead::Outcome::notText;
        out.fault = decoded.fault;
        out.faultLine = decoded.faultLine;
        return out;
    }
    if (decoded.text.empty() && read == FileStartRead::whole) {
        out.outcome = ImportFileRead::Outcome::empty;
        return out;
    }
    bytes = std::string();  // the text is all that is needed from here on
    out.parse = parseImportText(decoded.text, layout, decoded.form.lineEnd, maxInfoBytes);
    out.form = decoded.form;
    if (out.parse.tooLarge || read == FileStartRead::cut) {
        out.outcome = ImportFileRead::Outcome::tooLarge;
        out.linesThatFit = out.parse.tooLarge ? out.parse.linesThatFit : out.parse.lineCount;
        out.parse = ImportParse{};
        return out;
    }
    out.outcome = ImportFileRead::Outcome::parsed;
    if (!out.parse.hasBadLine) {
        out.text = std::move(decoded.text);
    }
    return out;
}

}  // namespace kd
