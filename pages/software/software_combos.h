#pragma once
// The developer's software in the combos of the project pages: the filter of a list page and
// the choice of a window. A filter keeps a list fresh from the service for an hour in the
// reference cache; a window's combo never stores it.

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"

namespace kd {

// "全部软件" (id 0) first and selected; a failed list is told.
ReferenceCombo& softwareFilterCombo();
// "请选择软件" (id 0) first; a failed list is told, or passed over in silence.
ReferenceCombo& softwareChoiceCombo(FailureToast failure);

// A combo field's check: an id of 0 (a first item such as "请选择软件") shows the message.
FieldCheck idChosen(std::string message);

// The list request's "appid": the filter's software, 0 for all of them.
void putSoftwareFilter(ListView& list, JsonDocument& request);

}  // namespace kd
