#pragma once
// The field checks of the card-type forms and the card-key creation window, in their fixed
// order: each gives the message of the first failing field, "" when everything passes.
// Lengths are code page 936 bytes; numbers are compared with a slack of 1e-7.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

inline constexpr std::int32_t kCardTypeMostMinutes = 5256000;  // ten years of 525600 minutes

// The messages of the number fields, also shown for a text that is no number.
inline constexpr std::string_view kCardTypeTimeText = "卡类充值时间超过最大值.";
inline constexpr std::string_view kCardTypeTallyText = "请输入小于8位的用户点数.";
inline constexpr std::string_view kCardTypeOpenText = "多开数值范围在0-50之间.";
// The price has no bound: only a text that is no number is refused.
inline constexpr std::string_view kCardTypePriceText = "请输入正确的卡类价格.";
inline constexpr std::string_view kCardKeyCountText = "生成数量范围在1-100之间.";

// A number that is none (its edit's text is not wholly a number) fails where its check stands.
struct CardTypeFields {
    std::int64_t appId = 0;
    std::string name;
    std::optional<std::int32_t> time = 0;  // minutes
    std::optional<double> tally = 0;
    std::optional<std::int32_t> open = 0;
    std::string remarks;
};
std::string cardTypeFormProblem(const CardTypeFields& fields);

// What leaving the minutes and points edits writes back into them; a text that is no number
// stays as typed, for the save to refuse.
std::string clampedCardTypeMinutes(std::string_view text);
std::string clampedCardTypeTally(std::string_view text);

struct CardKeyAddFields {
    std::int64_t appId = 0;
    std::int64_t cardTypeId = 0;
    std::string head;  // as typed
    std::optional<std::int32_t> count = 0;
    std::string remarks;
};
std::string cardKeyAddProblem(const CardKeyAddFields& fields);

// The head as sent: every half-width and full-width space removed.
std::string cardKeyHeadWithoutSpaces(std::string_view head);

}  // namespace kd
