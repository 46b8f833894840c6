#pragma once
// The variables of the developer's software ("soft/appVarList"): filtered by software and name,
// with an edit and an add window (two windows of one layout that never mix).

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& variableListPage();
// Opening data of the edit window: "varId", "appId" (integers), "name", "data", "remarks".
FormWindow& variableEditWindow();
FormWindow& variableAddWindow();

}  // namespace kd
