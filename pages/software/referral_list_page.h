#pragma once
// The referral reward rules ("soft/appReferral"): filtered by software, with an edit window (the
// rule's software and card type fixed) and an add window (software, then its card types). The
// minutes and points edits of both are put back in bounds when they lose the focus.

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& referralListPage();
// Opening data of the edit window: "referId", "appId", "cardsId" (integers), "appName",
// "cardsName", "type" (the type's caption), "refTime", "refTally", "recTime", "recTally" (the
// texts as the list shows them).
FormWindow& referralEditWindow();
FormWindow& referralAddWindow();

}  // namespace kd
