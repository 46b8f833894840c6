#pragma once
// The software combos of the card pages that only pick a software (no list follows the
// choice); a list fresh from the service is kept an hour only where the page's rules say so.

#include "pages/family/reference_combo.h"

namespace kd {

ReferenceCombo& allSoftwareKept();  // "全部软件" (0) first; a fresh list is kept (types, keys)
ReferenceCombo& allSoftware();      // "全部软件" (0) first (usage log, creation records)
ReferenceCombo& chosenSoftware();  // "请选择软件" (0) first (batch query, software-wide operation)

}  // namespace kd
