#pragma once
// The developer's software in a combo, for the pages that only pick a software (no list follows
// the choice): a list page's filter or a window's choice. A list fresh from the service is kept
// an hour only where the page's rules say so.

#include <string>

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"

namespace kd {

// "全部软件" (0) first; a fresh list is kept (the filters of the card and project pages).
ReferenceCombo& allSoftwareKept();
// "全部软件" (0) first (usage log, creation records).
ReferenceCombo& allSoftware();
// "请选择软件" (0) first (batch query, software-wide operation, the blacklist windows).
ReferenceCombo& chosenSoftware();
// "请选择软件" (0) first; a failed list is passed over in silence (the variable windows).
ReferenceCombo& chosenSoftwareQuiet();

// A combo field's check: an id of 0 (a first item such as "请选择软件") shows the message.
FieldCheck idChosen(std::string message);

// The list request's "appid": the filter's software, 0 for all of them.
void putSoftwareFilter(ListView& list, JsonDocument& request);

}  // namespace kd
