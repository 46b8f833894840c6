#pragma once
// What the user sees when a routine threw and the kit cut it short: a toast; the details go to
// the log.

#include <string_view>

namespace kd {

inline constexpr std::string_view kFaultMessage = "出现意外错误,操作已中止,详情见日志.";

// Wires the kit's fault hook to that toast (at start-up).
void showFaultsAsToasts();

}  // namespace kd
