#pragma once
// The batch query ("card/cardSlistBatch"): up to 500 keys of one software, one per line, and
// the service's answer grouped as in order, used, locked and unknown.

#include "app/page_table.h"
#include "pages/family/view_slot.h"

namespace kd {

PageView& cardBatchPage();
const ViewSlot& cardBatchView();
// The query of the search button.
void queryCardBatch();

}  // namespace kd
