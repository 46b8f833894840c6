#pragma once
// The renewal window ("homeRenew.xml" over "@main:body"): a recharge type and one of eight
// amounts; the service answers with a payment address. One window at a time; other
// subsystems open it when the service answers that the account must be recharged (-301).

namespace kd {

inline constexpr int kStatusNeedsRecharge = -301;

void openRenewWindow();
void closeRenewWindow();

// The amount in yuan of a price choice (child ids 1 to 8); 0 for any other id.
double renewAmountForPriceId(int priceId);

}  // namespace kd
