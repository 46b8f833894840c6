#pragma once
// The filter windows of the end-user and single-code lists: every field the service filters
// on, kept as the list's stored filter and shown again at the next opening.

#include "pages/family/screen_window.h"

namespace kd {

ScreenWindow& userScreenWindow();
ScreenWindow& singleCodeScreenWindow();

}  // namespace kd
