#pragma once
// The seven-day statistics of one software ("软件七日数据统计"): seven date columns, four
// end-user series and three single-code series, read once when the window opens.

#include <string_view>

namespace kd {

class ViewSlot;

// rowJson: {"appId"}.
void openAppCensusWindow(std::string_view rowJson);
const ViewSlot& appCensusWindow();

}  // namespace kd
