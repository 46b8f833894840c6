#pragma once
// Toasts: one small message layer over the main window's body at a time.

#include <string_view>

namespace kd {

enum class TipsKind : int { Ok = 0, Error = 1, Warning = 2, Info = 3 };

void showTips(std::string_view message, TipsKind kind = TipsKind::Ok, bool withIcon = false);
inline void showTips(std::string_view message, int kind, bool withIcon) {
    showTips(message, static_cast<TipsKind>(kind), withIcon);
}

// Waits `amount` units (0 ms, 1 s, 2 min, 3 h, other: that many ms) while the calling thread
// keeps processing its events.
bool waitWithEvents(long long amount, int unit = 0);

}  // namespace kd
