#pragma once
// The user groups ("user/groupSlist") with their add and edit windows. Every successful change
// of a group expires the cached group lists, so the edit windows ask for them again.

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& userGroupPage();
FormWindow& userGroupForm();  // modes "add" and "edit"

}  // namespace kd
