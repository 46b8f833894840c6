#pragma once
// Yes/no tests that the forms use on what the user typed or imported. Texts are UTF-8; where
// the service counts code page 936 bytes, the tests look at those bytes.

#include <string>
#include <string_view>

namespace kd {

// Not empty, and every byte is A-Z or a-z.
bool isLettersOnly(std::string_view text);

// Not empty, and every byte is 0-9.
bool isDigitsOnly(std::string_view text);

// The whole text is a mainland mobile number: an optional "0", a known prefix, eight digits.
bool isMobileNumber(std::string_view text);

// Mode 0: with every half-width and full-width space removed the text still has more than one
// code page 936 byte, and that many leading bytes of the text itself (spaces included) are all
// 0x80 or above. Any other mode: the text is one or more characters U+4E00 to U+9FA5.
bool isChineseText(std::string_view text, int mode = 0);

// The text with every half-width and full-width (U+3000) space removed; tabs and line breaks
// stay.
std::string withoutSpaces(std::string_view text);

// The file name to show for a path, extension included; "" when the path names no file.
std::string fileTitleOfPath(std::string_view path);

}  // namespace kd
