#pragma once
// What the referral reward windows decide without an element: the bounds of a rule's minutes
// and points, how a value edit is put back in bounds when it loses the focus, and the reward
// types by caption. A caption the console does not know chooses no type.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

// Ten years of 365 days, the time converter's largest result.
inline constexpr std::int32_t kReferralMinutesLimit = 5256000;
inline constexpr double kReferralPointsLimit = 999999.0;

// The text a minutes edit shows after losing the focus: its integer value, or the limit when
// above it ("" becomes "0"; a negative value, or a text that is no number, stays, for the save
// to refuse).
std::string clampedReferralMinutes(std::string_view text);
// The text a points edit shows after losing the focus: its value with two decimals, or
// "999999.00" when above the limit ("" becomes "0.00"; a negative value, or a text that is no
// number, stays).
std::string clampedReferralPoints(std::string_view text);

struct ReferralType {
    std::int64_t id;  // sent as "data.type"
    const char* caption;
};
inline constexpr ReferralType kReferralTypes[] = {{0, "首充奖励"}, {1, "每次奖励"}};

// The type the caption names; nothing for any other caption.
std::optional<std::int64_t> referralTypeOfCaption(std::string_view caption);
bool isReferralType(std::int64_t id);

}  // namespace kd
