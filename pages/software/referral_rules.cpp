/*
 * Implements the referral value clamps and the type lookups, which both scan kReferralTypes in
 * table order.
 */
#include "pages/software/referral_rules.h"

#include "service/amount_text.h"

namespace kd {

std::string clampedReferralMinutes(std::string_view text) {
    const std::optional<std::int64_t> minutes = readTypedInteger(text);
    if (!minutes) {
        // A text that reads as no integer comes back unchanged.
        return std::string(text);
    }
    // For example, 6000000 becomes "5256000" and 120 stays "120".
    return *minutes > kReferralMinutesLimit ? std::to_string(kReferralMinutesLimit)
                                            : std::to_string(*minutes);
}

std::string clampedReferralPoints(std::string_view text) {
    const std::optional<double> points = readTypedAmount(text);
    if (!points) {
        return std::string(text);
    }
    // Only a value more than 1e-7 above the limit is replaced, so 999999.00 itself is kept.
    return *points - kReferralPointsLimit > 1e-7 ? twoDecimals(kReferralPointsLimit)
                                                 : twoDecimals(*points);
}

// An exact caption match is needed; any other text yields nothing.
std::optional<std::int64_t> referralTypeOfCaption(std::string_view caption) {
    for (const ReferralType& type : kReferralTypes) {
        if (caption == type.caption) {
            return type.id;
        }
    }
    return std::nullopt;
}

bool isReferralType(std::int64_t id) {
    for (const ReferralType& type : kReferralTypes) {
        if (id == type.id) {
            return true;
        }
    }
    return false;
}

}  // namespace kd
