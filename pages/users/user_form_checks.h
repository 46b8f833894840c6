#pragma once
// The checks of the end-user, single-code, user-group and permission windows, run on the save's
// request in each window's own order: the message of the first failing field, nothing when
// everything passes. Lengths are code page 936 bytes; points are compared with a slack of 1e-7.

#include <optional>
#include <string>
#include <string_view>

#include "service/json/json_document.h"

namespace kd {

using CheckFailure = std::optional<std::string>;

inline constexpr std::string_view kPointsRangeText =
    "请输入范围值在-99999999.99 - 99999999.99之间的用户点数.";
inline constexpr std::string_view kOpenRangeText = "请输入范围值在0 - 50之间的多开数量";
inline constexpr std::string_view kSingleCodePointsText = "请输入1-8位的用户点数.";
inline constexpr std::string_view kSingleCodeOpenText = "请输入1-4位的多开数量.";

// "data.email", "data.phone", "data.qq", "data.expireTime", "data.tally", "data.open",
// "data.pwd", "data.pwds" (empty passwords keep the account's own), "data.mac", "data.data",
// "data.remarks".
CheckFailure userEditProblem(const JsonDocument& request);
// "data.expireTime", "data.tally", "data.open", "data.mac", "data.data", "data.remarks".
CheckFailure singleCodeEditProblem(const JsonDocument& request);
// "data.appid", "data.userName", "data.pwd", "data.pwds" (which must differ), "data.email",
// "data.phone", "data.qq", "data.expireTime", "data.tally", "data.open", "data.remarks".
CheckFailure userAddProblem(const JsonDocument& request);
// "data.appid", "data.cardsid", "data.cdkey", "data.expireTime", "data.tally" (whole points of
// one to eight characters: a fraction is refused, never cut off), "data.open" (one to four
// characters), "data.remarks".
CheckFailure singleCodeAddProblem(const JsonDocument& request);
// "data.appid", "data.name", "data.remarks".
CheckFailure userGroupProblem(const JsonDocument& request);
// "data.name", "data.mark", "data.remarks".
CheckFailure groupPowerProblem(const JsonDocument& request);

// A fresh code for the add single-code window: a new GUID without its dashes, 32 hex digits.
std::string defaultSingleCode();

}  // namespace kd
