#pragma once
// The batch time and points windows: add or deduct time or points on every account (or every
// single code) of one software, narrowed by a scope, or unbind them all. Both windows use
// "userSlistOvertime.xml"; they differ in their request and the list they reload. Mass changes
// are asked twice, naming the software, the scope and the amount.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pages/family/form_window.h"

namespace kd {

void openUserTimeWindow();
void openSingleCodeTimeWindow();
FormWindow& userTimeWindow();
FormWindow& singleCodeTimeWindow();

// The largest amount of a time unit (0 minute .. 5 year); nullopt outside 0..5.
std::optional<std::int64_t> batchTimeCap(std::int64_t unit);
// Whether a typed character may go into the amount or points edit holding `text`; `replace`
// gets the text the edit takes instead when the character is refused at the cap.
bool batchTimeKeyPasses(std::string_view text, std::int64_t unit, std::int64_t ch,
                        std::optional<std::string>& replace);
bool batchTallyKeyPasses(std::string_view text, std::int64_t ch,
                         std::optional<std::string>& replace);
// What the edits hold once left (and the amount once the unit changes); a text that is no
// number stays as typed.
std::string batchTimeTextOnLeave(std::string_view text, std::int64_t unit);
std::string batchTallyTextOnLeave(std::string_view text);

}  // namespace kd
