#pragma once
// Toasts: one small message layer over the main window's body at a time. A message is shown
// whole up to a few hundred characters, wrapped; a longer one is cut and ends in "…".

#include <chrono>
#include <functional>
#include <string_view>

namespace kd {

enum class TipsKind : int { Ok = 0, Error = 1, Warning = 2, Info = 3 };

void showTips(std::string_view message, TipsKind kind = TipsKind::Ok, bool withIcon = false);
inline void showTips(std::string_view message, int kind, bool withIcon) {
    showTips(message, static_cast<TipsKind>(kind), withIcon);
}

// Test seam: the clock the toasts' animation and linger run on (empty: the steady clock). The
// animation ticks on a kit timer of the toast, so a test moves the clock and lets one tick run.
void setTipsClock(std::function<std::chrono::steady_clock::time_point()> clock);

// Waits `amount` units (0 ms, 1 s, 2 min, 3 h, other: that many ms) while the calling thread
// keeps processing its events.
bool waitWithEvents(long long amount, int unit = 0);

}  // namespace kd
