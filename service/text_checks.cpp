/*
 * Tests typed or imported text. Letters and digits are checked byte by byte, and a mobile number
 * with a regex. isChineseText first measures the space-free text in code page 936 bytes with
 * gbkLength. Mode 0 then checks that many leading bytes of the text's 936 form. Any other mode
 * decodes code points with nextCodePoint.
 */
#include "service/text_checks.h"

#include "service/codecs.h"

#include <boost/regex.hpp>

#include <cstdint>

namespace kd {

namespace {

constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000

// Empty text is false; comparing signed chars works here because both bounds are ASCII.
bool allBytesIn(std::string_view text, char low, char high) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < low || c > high) {
            return false;
        }
    }
    return true;
}

// Next code point of UTF-8 text; a broken sequence yields 0xFFFFFFFF and one byte.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& at) {
    // Callers keep at below text.size(); every return moves at by at least one byte, so a loop
    // always advances.
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++at;
        return 0xFFFFFFFF;
    }
    // A sequence cut off by the end of the text also yields 0xFFFFFFFF and steps one byte.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0xFFFFFFFF;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++at;
            return 0xFFFFFFFF;
        }
        // E4 B8 AD: the lead gives 0x4, then 0x4 << 6 | 0x38 = 0x138, then 0x138 << 6 | 0x2D =
        // 0x4E2D.
        cp = cp << 6 | (b & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace

bool isLettersOnly(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

bool isDigitsOnly(std::string_view text) {
    return allBytesIn(text, '0', '9');
}

bool isMobileNumber(std::string_view text) {
    // no_mod_m: "^" and "$" belong to the whole text, not to its lines; regex_match makes a
    // trailing line break fail as well.
    static const boost::regex pattern(
        "^0?(13[0-9]|14[5-9]|15[012356789]|166|17[0-8]|18[0-9]|19[8-9])[0-9]{8}$",
        boost::regex::perl | boost::regex::icase | boost::regex::no_mod_m);
    return boost::regex_match(text.begin(), text.end(), pattern);
}

bool isChineseText(std::string_view text, int mode) {
    const std::size_t n = gbkLength(withoutSpaces(text));
    // Empty text, or one byte once spaces are gone, fails in both modes.
    if (n <= 1) {
        return false;
    }
    if (mode == 0) {
        const std::string bytes = utf8ToGbk(text);
        // n comes from the space-free text, but the bytes read are those of the text as given, so
        // a leading space (below 0x80) fails it.
        for (std::size_t i = 0; i < n && i < bytes.size(); ++i) {
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                return false;
            }
        }
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t cp = nextCodePoint(text, at);
        // 0xFFFFFFFF from a broken sequence is out of range, so malformed UTF-8 fails.
        if (cp < 0x4E00 || cp > 0x9FA5) {
            return false;
        }
    }
    return !text.empty();
}

std::string fileTitleOfPath(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A name over 255 bytes yields "", as does a path ending in '/', whose name is empty.
    if (name.size() > 255) {
        return {};
    }
    return std::string(name);
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
        } else if (text.substr(at, kFullWidthSpace.size()) == kFullWidthSpace) {
            at += kFullWidthSpace.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

}  // namespace kd
