#pragma once
// The blacklist of the developer's software ("soft/Black"): machine codes and IP addresses by
// software, with an add window and an edit window (the entry's software fixed) of one layout.

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& blacklistPage();
// Opening data of the edit window: "blackid", "appId" (integers), "type" (the type's caption as
// the list shows it), "data", "remarks".
FormWindow& blacklistEditWindow();
FormWindow& blacklistAddWindow();

}  // namespace kd
