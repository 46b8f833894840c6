#pragma once
// The usage log ("card/cardLog"): the records of the use of the developer's card keys, its
// filter window, and the row button that opens the end user or the single code a key went to.

#include "pages/family/list_view.h"
#include "pages/family/screen_window.h"

namespace kd {

ListPage& cardLogPage();
ScreenWindow& cardLogScreen();

}  // namespace kd
