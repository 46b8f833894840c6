#include "service/text_file.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "service/codecs.h"
#include "service/regular_file.h"

namespace kd {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view firstLineEnd(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) {
        return "\r\n";
    }
    if (text[at] == '\n') {
        return "\n";
    }
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

// The byte order of a UTF-16 byte-order mark at the start: true little-endian; none without
// one.
std::optional<bool> utf16MarkOf(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        return true;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        return false;
    }
    return std::nullopt;
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units (no mark) -> UTF-8 in `out`; false at the first unit that is no character
// (a lone surrogate, an odd byte at the end), `out` holding the text before it.
bool utf16ToUtf8(std::string_view units, bool little, std::string& out) {
    out.reserve(units.size() / 2 * 3 / 2);
    const auto unitAt = [units, little](std::size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(units[at]);
        const auto b = static_cast<unsigned char>(units[at + 1]);
        return little ? (b << 8 | a) : (a << 8 | b);
    };
    std::size_t at = 0;
    for (; at + 2 <= units.size(); at += 2) {
        const char32_t unit = unitAt(at);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char32_t low = at + 4 <= units.size() ? unitAt(at + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
            at += 2;
            continue;
        }
        appendUtf8(unit, out);
    }
    return at == units.size();
}

std::string utf8ToUtf16(std::string_view utf8, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    out.reserve(2 + utf8.size() * 2);
    const auto put = [&out, little](char32_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = p[i];
        std::size_t length = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            c = (c & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 |
                (p[i + 3] & 0x3F);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            c = (c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            c = (c & 0x1F) << 6 | (p[i + 1] & 0x3F);
            length = 2;
        }
        i += length;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// Where the bytes stop being code page 936 (npos when they never do): a byte above 0x80 leads
// a pair whose second byte is 0x40-0x7E or 0x80-0xFE; 0x80 is the euro sign; 0xFF is none.
std::size_t firstNonGbkByte(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead <= 0x80) {
            continue;
        }
        if (lead == 0xFF || i + 1 >= bytes.size()) {
            return i;
        }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            return i;
        }
        ++i;
    }
    return std::string_view::npos;
}

// The 1-based line of the text at `at`: one more than the breaks before it (CR LF is one).
int lineAt(std::string_view text, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

}  // namespace

namespace {

// `owned`, when given, holds the bytes: a UTF-8 file takes them over as its text instead of a
// copy (a large import file is then in memory once).
DecodedText decodeText(std::string_view bytes, std::string* owned) {
    DecodedText out;
    std::size_t badByte = std::string_view::npos;  // in `bytes`, for the 8-bit encodings
    if (const std::optional<bool> little = utf16MarkOf(bytes)) {
        out.form.encoding = *little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        if (!utf16ToUtf8(bytes.substr(2), *little, out.text)) {
            out.fault = TextFault::badEncoding;
            out.faultLine = lineAt(out.text, out.text.size());
        }
    } else if (bytes.substr(0, kBom.size()) == kBom) {
        out.form.encoding = TextEncoding::Utf8WithBom;
        out.text.assign(bytes.substr(kBom.size()));
    } else if (isUtf8(bytes)) {
        out.form.encoding = TextEncoding::Utf8;
        if (owned != nullptr) {
            out.text = std::move(*owned);
            bytes = out.text;  // the same bytes, wherever the move put them
        } else {
            out.text.assign(bytes);
        }
    } else {
        out.form.encoding = TextEncoding::Gbk;
        badByte = firstNonGbkByte(bytes);
        out.text = gbkToUtf8(bytes);
    }
    // Line breaks are ASCII in every 8-bit encoding here (no trail byte is CR or LF), so the
    // bytes before a fault count the lines as the text would.
    if (out.fault == TextFault::none) {
        const std::size_t nul =
            out.form.encoding == TextEncoding::Utf16Le || out.form.encoding == TextEncoding::Utf16Be
                ? out.text.find('\0')
                : bytes.find('\0');
        const std::string_view counted =
            out.form.encoding == TextEncoding::Utf16Le || out.form.encoding == TextEncoding::Utf16Be
                ? std::string_view(out.text)
                : bytes;
        if (nul != std::string_view::npos && nul <= badByte) {
            out.fault = TextFault::nulCharacter;
            out.faultLine = lineAt(counted, nul);
        } else if (badByte != std::string_view::npos) {
            out.fault = TextFault::badEncoding;
            out.faultLine = lineAt(bytes, badByte);
        }
    }
    out.form.lineEnd = firstLineEnd(out.text);
    return out;
}

}  // namespace

DecodedText decodeTextFile(std::string_view bytes) {
    return decodeText(bytes, nullptr);
}

DecodedText decodeTextFile(std::string&& bytes) {
    return decodeText(bytes, &bytes);
}

std::string_view wholeLinesOf(std::string_view bytes) {
    if (const std::optional<bool> little = utf16MarkOf(bytes)) {
        for (std::size_t at = bytes.size() & ~std::size_t{1}; at >= 4; at -= 2) {
            const auto low = static_cast<unsigned char>(bytes[*little ? at - 2 : at - 1]);
            const auto high = static_cast<unsigned char>(bytes[*little ? at - 1 : at - 2]);
            if (high == 0 && (low == '\n' || low == '\r')) {
                return bytes.substr(0, at);
            }
        }
        return bytes.substr(0, 0);
    }
    const std::size_t last = bytes.find_last_of("\r\n");
    return last == std::string_view::npos ? bytes.substr(0, 0) : bytes.substr(0, last + 1);
}

std::string encodeTextFile(std::string_view utf8, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return utf8ToUtf16(utf8, encoding == TextEncoding::Utf16Le);
        case TextEncoding::Gbk:
            return utf8ToGbk(utf8);
        case TextEncoding::Utf8WithBom:
            return std::string(kBom) + std::string(utf8);
        case TextEncoding::Utf8:
            break;
    }
    return std::string(utf8);
}

std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += lineEnd;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string_view> splitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

void reserveLarge(std::string& text, std::size_t size) {
    text.reserve(size);
    constexpr std::size_t kLarge = std::size_t{4} << 20;
    constexpr std::uintptr_t kPage = 4096;
    if (text.capacity() < kLarge) {
        return;
    }
    // Only whole pages of the buffer; a refusal leaves it as it is.
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + text.capacity()) & ~(kPage - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

bool readFileBytes(const std::string& path, std::string& bytes) {
    return readFileStart(path, std::numeric_limits<std::size_t>::max(), bytes) ==
           FileStartRead::whole;
}

FileStartRead readFileStart(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    // Only a regular file: a folder or a read error never throws (the stream library's reader
    // does), and a named pipe never holds the caller.
    RegularFile file;
    if (file.open(path) != RegularFile::OpenResult::opened) {
        return FileStartRead::failed;
    }
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // A file whose size says 0 (some system files) may still hold bytes: read on to its end.
    const auto expected = static_cast<std::uint64_t>(std::max<std::int64_t>(file.size(), 0));
    reserveLarge(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(expected, limit)) + 1);
    while (true) {
        const std::size_t remaining = limit - bytes.size();  // one byte more tells a cut
        std::size_t room = remaining < kPiece ? remaining + 1 : kPiece;
        if (bytes.capacity() > bytes.size()) {
            // Within what was reserved: a step past it would copy the whole file so far.
            room = std::min(room, bytes.capacity() - bytes.size());
        }
        const std::size_t before = bytes.size();
        bytes.resize(before + room);
        const std::int64_t n = file.read(bytes.data() + before, room);
        if (n < 0) {
            bytes.clear();
            return FileStartRead::failed;
        }
        bytes.resize(before + static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            bytes.resize(limit);
            return FileStartRead::cut;
        }
        if (static_cast<std::size_t>(n) < room) {
            return FileStartRead::whole;
        }
    }
}

bool writeTextFile(const std::string& path, std::string_view utf8, const TextFileForm& form) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    const std::string bytes = encodeTextFile(withLineEnds(utf8, form.lineEnd), form.encoding);
    // Written beside the target and moved over it, so a failed write leaves the old file whole.
    fs::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        // What the console writes for the user (import reports, account lists) is his alone:
        // the file is closed to others before a byte of it is written.
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, ec);
        if (ec) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace kd
