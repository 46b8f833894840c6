#pragma once
// The plan purchase window ("homePack.xml" over "@main:body"): the account line, the plans on
// offer, the price of the chosen plan and term, and the purchase once the agreement is ticked.

namespace kd {

void openPlanWindow();
void closePlanWindow();

}  // namespace kd
