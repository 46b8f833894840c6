#pragma once
// The personal information page ("personal/info"): base data and user key, password, the
// phone monitor binding with its QR code, and the shop settings, on four tabs.

#include <ctime>
#include <string>
#include <string_view>

namespace kd {

void showPersonalInfoPage();
void leavePersonalInfoPage();

// The monitor app's state from its last activity (a local date-time text) at `now`.
std::string monitorStateText(std::string_view activeTime, std::time_t now);
// What the monitor app scans: {"userid":<id>,"userkey":"<key>"}, compact.
std::string monitorBindingData(int userId, std::string_view userKey);

}  // namespace kd
