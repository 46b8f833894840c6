/*
 * Turns numbers into the document's literal text and reads them back leniently. formatJsonNumber
 * and formatJsonInt64 write into a caller buffer of jsonNumberTextSize bytes. The read functions
 * take the leading number of a text and yield 0 rather than fail, and readDecimalText falls back
 * on outOfRange when from_chars reports a value beyond double. classifyLiteral types an unquoted
 * value through isNumberText, with the same codes as JsonType's null, number, integer and boolean.
 * foldFullWidth rewrites full-width forms to ASCII, which lets readFoldedDecimalText read them.
 */
#include "service/json/json_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace kd {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSpace(char c) {
    // Space plus the five characters from tab to carriage return (tab, line feed, vertical tab,
    // form feed, carriage return).
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// from_chars reports a value beyond double's range without giving it: work out from the
// decimal magnitude whether the text overflows (infinity) or underflows (zero).
double outOfRange(std::string_view digits, bool negative) {
    // magnitude ends as the decimal exponent of the leading digit plus one. It counts the integer
    // digits from the first non-zero one or, for a value below 1, minus the zeros after the point,
    // and then adds the exponent. Examples: "123e308" gives 3 + 308 = 311, so infinity;
    // "0.0001e-400" gives -3 - 400 = -403, so zero.
    std::size_t i = 0;
    long long magnitude = 0;
    bool seenNonZero = false;
    long long leadingZeros = 0;
    for (; i < digits.size() && isDigit(digits[i]); ++i) {
        if (digits[i] != '0' || seenNonZero) {
            seenNonZero = true;
            ++magnitude;
        }
    }
    if (i < digits.size() && digits[i] == '.') {
        for (++i; i < digits.size() && isDigit(digits[i]); ++i) {
            if (!seenNonZero) {
                if (digits[i] == '0') {
                    ++leadingZeros;
                } else {
                    seenNonZero = true;
                }
            }
        }
    }
    if (magnitude == 0) {
        magnitude = -leadingZeros;
    }
    if (i < digits.size() && (digits[i] == 'e' || digits[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
            expNegative = digits[i] == '-';
            ++i;
        }
        long long exponent = 0;
        for (; i < digits.size() && isDigit(digits[i]); ++i) {
            // Digits past this bound are read but not added, so a huge exponent cannot overflow;
            // only the sign of the result matters.
            if (exponent < 100000000) {
                exponent = exponent * 10 + (digits[i] - '0');
            }
        }
        magnitude += expNegative ? -exponent : exponent;
    }
    // Only the sign of magnitude is looked at. from_chars has already said the value does not fit,
    // so a positive magnitude can only mean too large and any other means too small.
    const double value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// Writes at most three bytes, which is enough here: foldFullWidth only passes code points it built
// from a three-byte sequence, all below 0x10000.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::size_t formatJsonNumber(double value, char* out) {
    char text[jsonNumberTextSize];
    // As printf's "%.13g" writes it, without its cost (an import formats a million numbers).
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 13);
    // A failed conversion gives size 0, and the function then writes nothing and returns 0.
    const std::size_t size =
        written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - text) : 0;
    // to_chars writes an exponent as 'e', a sign and as few digits as needed, e.g. "1e+20"; the
    // text is then rebuilt with the exponent padded.
    const char* e = static_cast<const char*>(std::memchr(text, 'e', size));
    if (!e) {
        std::memcpy(out, text, size);
        return size;
    }
    // The exponent is written with its sign and at least three digits.
    const auto head = static_cast<std::size_t>(e - text) + 2;  // through the sign
    const std::size_t digits = size - head;
    std::memcpy(out, text, head);
    std::size_t at = head;
    // Trace for "1e+20": 'e' at 1, so head is 3 and "1e+" is copied; digits is 2, so one '0' is
    // padded before "20", giving "1e+020" of 6 bytes.
    for (std::size_t pad = digits; pad < 3; ++pad) {
        out[at++] = '0';
    }
    std::memcpy(out + at, text + head, digits);
    return at + digits;
}

std::size_t formatJsonInt64(std::int64_t value, char* out) {
    // out must hold jsonNumberTextSize bytes; the longest int64 text, "-9223372036854775808", has
    // 20.
    const auto result = std::to_chars(out, out + jsonNumberTextSize, value);
    return static_cast<std::size_t>(result.ptr - out);
}

namespace {

// Steps `i` over leading blanks and one sign; true when the sign is "-".
bool skipBlanksAndSign(std::string_view text, std::size_t& i) noexcept {
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

}  // namespace

std::int64_t readInt64Text(std::string_view text) noexcept {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    std::uint64_t value = 0;
    // A negative number may reach 2^63 so that the int64 minimum can be read; a positive one stops
    // at 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // True when value * 10 + digit would pass limit. The result then saturates and reading
        // stops, so "99999999999999999999" gives the int64 maximum.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (negative) {
        // 2^63 has no positive int64 form, so it maps straight to the minimum; every smaller value
        // negates without overflow.
        return value == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                 : -static_cast<std::int64_t>(value);
    }
    return static_cast<std::int64_t>(value);
}

// Unlike readInt64Text, no blanks are skipped. Arithmetic is unsigned and wraps modulo 2^32, so
// "4294967297" reads as 1, and a minus sign negates the wrapped value.
std::int32_t readIntText(std::string_view text) noexcept {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

double readDecimalText(std::string_view text) noexcept {
    std::size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    // Only a decimal number: no second sign, no "inf", "nan" or hexadecimal.
    if (i >= text.size() || !(isDigit(text[i]) || text[i] == '.')) {
        return 0.0;
    }
    // The sign has already been taken, so from_chars sees only the number; the sign is applied to
    // the result afterwards, which makes "-0" negative zero.
    const std::string_view rest = text.substr(i);
    double value = 0.0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Beyond double's range from_chars leaves value untouched, so the result is worked out from
    // the text instead.
    if (result.ec == std::errc::result_out_of_range) {
        return outOfRange(rest, negative);
    }
    // Any other failure, such as a lone ".", reads as 0.
    if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// Only three-byte UTF-8 sequences with lead byte E2, E3 or EF are decoded. Every other byte, and
// such a lead byte with fewer than two bytes after it, is copied as it is. A decoded character
// with no ASCII form is written back in UTF-8.
std::string foldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c0 = static_cast<unsigned char>(text[i]);
        if (c0 == 0xE2 || c0 == 0xE3 || c0 == 0xEF) {
            if (i + 2 < text.size()) {
                const auto c1 = static_cast<unsigned char>(text[i + 1]);
                const auto c2 = static_cast<unsigned char>(text[i + 2]);
                const char32_t c = (char32_t{c0} & 0x0F) << 12 | (char32_t{c1} & 0x3F) << 6 |
                                   (char32_t{c2} & 0x3F);
                char ascii = 0;
                // U+FF01 to U+FF5E sit 0xFEE0 above ASCII '!' to '~': U+FF11, bytes EF BC 91,
                // becomes 0x31, the digit '1'.
                if (c >= 0xFF01 && c <= 0xFF5E) {
                    ascii = static_cast<char>(c - 0xFEE0);  // full-width forms
                } else if (c == 0x3000) {
                    ascii = ' ';  // ideographic space
                } else if (c == 0xFFE5) {
                    ascii = '$';  // full-width yen sign, where the code page has the dollar
                } else if (c == 0xFFE3) {
                    ascii = '~';
                } else if (c == 0x2605 || c == 0x2606) {
                    ascii = '*';
                }
                if (ascii) {
                    folded += ascii;
                } else {
                    appendUtf8(folded, c);
                }
                i += 3;
                continue;
            }
        }
        folded += static_cast<char>(c0);
        ++i;
    }
    return folded;
}

double readFoldedDecimalText(std::string_view text) {
    return readDecimalText(foldFullWidth(text));
}

bool isNumberText(std::string_view text, bool& real) noexcept {
    real = false;
    if (text.empty()) {
        return false;
    }
    // After the first character, digits may occur freely and each of point, exponent mark and sign
    // at most once. Their order is not checked.
    bool first = true;
    int points = 0;
    int exponents = 0;
    int signs = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20) {
            continue;  // blanks and control characters are passed over wherever they stand
        }
        // The first visible character may be a point, a sign or a digit. A sign here is not
        // counted in signs, so "-1e-5" still has its one allowed sign left for the exponent.
        if (first) {
            first = false;
            if (c == '.') {
                ++points;
            } else if (!(c == '+' || c == '-' || isDigit(c))) {
                return false;
            }
            continue;
        }
        if (isDigit(c)) {
            continue;
        }
        if (c == '.') {
            if (++points > 1) {
                return false;
            }
        } else if (c == 'e' || c == 'E') {
            if (++exponents > 1) {
                return false;
            }
        } else if (c == '+' || c == '-') {
            if (++signs > 1) {
                return false;
            }
        } else {
            return false;
        }
    }
    // A point, an exponent or a second sign makes the number real. real was cleared on entry, so
    // it stays false on every rejection.
    real = points || exponents || signs;
    return true;
}

// Matching is exact and case-sensitive. The return values are those of JsonType::null, number,
// integer and boolean, and -1 is for text that is none of them.
int classifyLiteral(std::string_view text) noexcept {
    if (text == "null") {
        return 0;
    }
    if (text == "true" || text == "false") {
        return 3;
    }
    bool real = false;
    if (!isNumberText(text, real)) {
        return -1;
    }
    return real ? 1 : 2;
}

}  // namespace kd
