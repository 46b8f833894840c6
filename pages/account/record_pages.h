#pragma once
// The account records: recharge orders ("personal/charge", with search, pay and cancel),
// consumption ("personal/consume") and other charges ("personal/matters"): three list pages.

#include "pages/family/list_view.h"

namespace kd {

ListPage& chargeLogPage();
ListPage& consumeLogPage();
ListPage& mattersLogPage();

}  // namespace kd
