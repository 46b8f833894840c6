#pragma once

// Number texts of the JSON document: how literals are formatted, typed and read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

constexpr std::size_t jsonNumberTextSize = 40;

// "%.13g", with the exponent's sign and at least three exponent digits (1e+020, 1.5e-005).
std::size_t formatJsonNumber(double value, char* out);
std::size_t formatJsonInt64(std::int64_t value, char* out);

// Leading blanks, one sign, decimal digits up to the first other character; saturates.
std::int64_t readInt64Text(std::string_view text) noexcept;
// An optional sign and the leading decimal digits, 0 when there are none; keeps the low 32 bits.
std::int32_t readIntText(std::string_view text) noexcept;
// The leading decimal number (blanks, sign, digits, point, fraction, exponent); 0 when none.
double readDecimalText(std::string_view text) noexcept;
// Full-width digits, signs, points and letters, and the ideographic space, as their ASCII forms.
std::string foldFullWidth(std::string_view text);
// As readDecimalText after full-width digits, signs, points and blanks are folded to ASCII.
double readFoldedDecimalText(std::string_view text);

// Types an unquoted value: 0 null, 3 boolean, 1 real number, 2 integer, -1 none of these.
int classifyLiteral(std::string_view text) noexcept;
bool isNumberText(std::string_view text, bool& real) noexcept;

}  // namespace kd
