#pragma once
// Small byte and text conversions shared by the service client and the pages: MD5, hex,
// Base64 and code page 936. Texts are UTF-8 unless a name says otherwise; "bytes" may hold
// any byte, zeros included.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kd {

// MD5 of the bytes as hex: 32 lower-case digits by default; upper-case on request; the short
// form is the 16 digits from the 9th on. "" only when the hashing itself fails.
std::string md5Hex(std::string_view bytes, bool upper = false, bool shortForm = false);
// MD5 of the pieces one after another, as 32 lower-case digits: a large input is hashed where it
// lies instead of being joined first.
std::string md5HexOfPieces(std::initializer_list<std::string_view> pieces);

// Two upper-case hex digits per byte ("0A" for ten).
std::string byteToHex(unsigned char byte);
std::string bytesToHex(std::string_view bytes);
// The same appended to `out`.
void appendHex(std::string& out, std::string_view bytes);

// The value of one hex digit (either case); -1 for any other character.
int hexDigitValue(char c);

// One byte per pair of characters; characters that are no hex digits count for nothing, so
// "zz" gives 0 and an odd last character stands alone ("ABC" gives AB 0C).
std::string hexToBytes(std::string_view text);

// The last 16 hex digits of the text as a signed 64-bit number; other characters are skipped.
std::int64_t hexToInt64(std::string_view text);

// RFC 4648 Base64 with padding and no line breaks.
std::string base64Encode(std::string_view bytes);

// UTF-8 -> code page 936 bytes. A character the code page lacks (and a broken UTF-8
// sequence) becomes "?". Stops at the first NUL.
std::string utf8ToGbk(std::string_view utf8);

// Code page 936 bytes -> UTF-8. A byte sequence that is not code page 936 becomes "?".
// Stops at the first NUL.
std::string gbkToUtf8(std::string_view gbk);

// Whether every byte sequence of the text is UTF-8 (plain ASCII is).
bool isUtf8(std::string_view bytes);

// Length of the text in code page 936 bytes, as the service's length limits count it:
// a Chinese character counts two, a character the code page lacks one.
std::size_t gbkLength(std::string_view utf8);

}  // namespace kd
