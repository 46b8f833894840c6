#pragma once
// The account records: recharge orders ("personal/charge", with search, pay and cancel),
// consumption ("personal/consume") and other charges ("personal/matters"). Three paged
// lists described to the list-page pattern.

namespace kd {

void showChargeLogPage();
void leaveChargeLogPage();
void loadChargeLog(int page);

void showConsumeLogPage();
void leaveConsumeLogPage();
void loadConsumeLog(int page);

void showMattersLogPage();
void leaveMattersLogPage();
void loadMattersLog(int page);

}  // namespace kd
