/*
 * Byte and text helpers. MD5 hex digests come from OpenSSL's EVP interface; the file also does
 * uppercase hex in both directions, padded Base64, and validation of UTF-8 bytes. Conversion
 * between UTF-8 and code page 936 uses iconv through Converter, one descriptor per thread per
 * direction. Each descriptor is reset before every conversion and after every bad sequence, and
 * each unconvertible run becomes one "?".
 */
#include "service/codecs.h"

#include <openssl/evp.h>

#include <iconv.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kd {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Both conversions stop at the first NUL, so bytes after it never reach iconv.
std::string_view upToNul(std::string_view text) {
    const auto nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte, so a broken
// sequence is skipped one byte at a time.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    // C0, C1 and bytes 80..BF match no branch and stay at length 1. Example: C3 A9 gives 2, and E4
    // B8 followed by the end of the text gives 1.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
    }
    if (at + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// One iconv conversion per call: a descriptor per thread, reset before use.
class Converter final {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1. A converter that failed to open turns every input
    // into an empty string.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the input; on a sequence the target lacks, skip(input, at) tells how many input
    // bytes to drop, and "?" is written in their place.
    template <typename Skip>
    std::string convert(std::string_view input, Skip skip) {
        std::string out;
        if (!valid()) {
            return out;
        }
        // Clears any shift state left by the previous call on this thread's descriptor.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.reserve(input.size() + 8);
        std::array<char, 1024> buffer{};
        std::size_t at = 0;
        while (at < input.size()) {
            char* in = const_cast<char*>(input.data() + at);
            std::size_t inLeft = input.size() - at;
            char* dst = buffer.data();
            std::size_t dstLeft = buffer.size();
            const std::size_t result = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer.data(), buffer.size() - dstLeft);
            // Recomputed from what iconv left unread, so every byte it consumed is counted, even
            // when it stopped early.
            at = input.size() - inLeft;
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            // The output buffer was full. Its bytes are already appended, so the loop resumes from
            // `at`.
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: a character the target lacks, or a broken/cut sequence.
            out.push_back('?');
            at += skip(input, at);
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string md5Hex(std::string_view bytes, bool upper, bool shortForm) {
    std::string hex = md5HexOfPieces({bytes});
    if (upper) {
        for (char& c : hex) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    // The short form is the 16 middle characters (8..23) of the 32. An empty hex means hashing
    // failed, and it is returned as is.
    return shortForm && !hex.empty() ? hex.substr(8, 16) : hex;
}

// The pieces are hashed back to back with nothing between them, so {"ab", "c"} gives the same
// digest as {"abc"}. Any EVP failure returns an empty string.
std::string md5HexOfPieces(std::initializer_list<std::string_view> pieces) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return {};
    }
    for (const std::string_view piece : pieces) {
        if (EVP_DigestUpdate(context.get(), piece.data(), piece.size()) != 1) {
            return {};
        }
    }
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) {
        return {};
    }
    static constexpr char kHexLower[] = "0123456789abcdef";
    std::string hex;
    // EVP_DigestFinal_ex sets length to the digest size, 16 bytes for MD5, giving 32 characters.
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHexLower[digest[i] >> 4]);
        hex.push_back(kHexLower[digest[i] & 0x0F]);
    }
    return hex;
}

std::string byteToHex(unsigned char byte) {
    return {kHexUpper[byte >> 4], kHexUpper[byte & 0x0F]};
}

std::string bytesToHex(std::string_view bytes) {
    std::string hex;
    appendHex(hex, bytes);
    return hex;
}

// The output is resized once and filled in place, two uppercase digits per byte. Example: "AB"
// appends "4142".
void appendHex(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * 2);
    char* at = out.data() + start;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *at++ = kHexUpper[b >> 4];
        *at++ = kHexUpper[b & 0x0F];
    }
}

std::string hexToBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 2 + 1);
    // Each pair goes through hexToInt64 and keeps its low 8 bits. An odd last character forms a
    // pair of its own, and non-hex characters count as absent, so "7" gives 0x07 and "ZZ" gives
    // 0x00.
    for (std::size_t at = 0; at < text.size(); at += 2) {
        bytes.push_back(static_cast<char>(hexToInt64(text.substr(at, 2)) & 0xFF));
    }
    return bytes;
}

std::int64_t hexToInt64(std::string_view text) {
    std::uint64_t value = 0;
    int filled = 0;
    // Reads from the right and skips characters that are not hex digits. Only the last 16 digits
    // are kept, so "ff" gives 255, and sixteen F's give -1 after the cast.
    for (auto it = text.rbegin(); it != text.rend() && filled < 16; ++it) {
        const int digit = hexDigitValue(*it);
        if (digit < 0) {
            continue;
        }
        value |= static_cast<std::uint64_t>(digit) << (4 * filled);
        ++filled;
    }
    return static_cast<std::int64_t>(value);
}

std::string base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    auto byteAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group = byteAt(at) << 16 | byteAt(at + 1) << 8 | byteAt(at + 2);
        out.push_back(kAlphabet[group >> 18 & 0x3F]);
        out.push_back(kAlphabet[group >> 12 & 0x3F]);
        out.push_back(kAlphabet[group >> 6 & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    // The 1 or 2 bytes left get "==" or "=" padding. Example: "M" encodes as "TQ==" and "Ma" as
    // "TWE=".
    const std::size_t rest = bytes.size() - at;
    if (rest == 1) {
        const std::uint32_t group = byteAt(at) << 16;
        out.push_back(kAlphabet[group >> 18 & 0x3F]);
        out.push_back(kAlphabet[group >> 12 & 0x3F]);
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t group = byteAt(at) << 16 | byteAt(at + 1) << 8;
        out.push_back(kAlphabet[group >> 18 & 0x3F]);
        out.push_back(kAlphabet[group >> 12 & 0x3F]);
        out.push_back(kAlphabet[group >> 6 & 0x3F]);
        out.push_back('=');
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    // The skip uses the sequence length, so a character CP936 lacks becomes one "?" rather than
    // one per UTF-8 byte.
    thread_local Converter converter("CP936", "UTF-8");
    return converter.convert(upToNul(utf8), utf8SequenceLength);
}

std::string gbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "CP936");
    // A lead byte with a bad trail drops only the lead, so the trail is read again on its own.
    return converter.convert(upToNul(gbk), [](std::string_view, std::size_t) { return 1; });
}

bool isUtf8(std::string_view bytes) {
    const auto byte = [bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // Empty input passes.
    for (std::size_t at = 0; at < bytes.size();) {
        // ASCII, most of a file's bytes, is passed eight bytes at a time.
        while (at + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, 8);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            at += 8;
        }
        if (at >= bytes.size()) {
            break;
        }
        const unsigned char lead = byte(at);
        std::size_t length = 1;
        // The second byte's range shuts out overlong forms and surrogates and caps the code point.
        // E0 80 80 fails because after E0 the second byte must be A0..BF. ED A0 80 and F4 90 80 80
        // fail the same way.
        unsigned char low = 0x80;  // the range of the second byte; the rest are 80..BF
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

std::size_t gbkLength(std::string_view utf8) {
    // Counts the bytes after a full conversion, so each "?" put in for an unconvertible character
    // counts as one byte.
    return utf8ToGbk(utf8).size();
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // Callers use -1 to skip a character that is not a hex digit.
    return -1;
}

}  // namespace kd
