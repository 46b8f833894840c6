#pragma once
// The plan purchase window ("homePack.xml" over "@main:body"): the account line, the plans on
// offer, the price of the chosen plan and term, and the purchase once the agreement is ticked.

#include <string_view>

namespace kd {

// A plan row whose id is null or no number: it is not offered.
inline constexpr std::string_view kUnreadablePlanText = "套餐数据错误,请刷新后重试.";

void openPlanWindow();
void closePlanWindow();

}  // namespace kd
