#pragma once
// The versions of one software, a list window over the console opened from the software list
// with {"appId", "name"}: refresh, add, batch delete, and per row the update settings, edit and
// delete. The three version forms open from it.

#include "pages/family/list_view.h"

namespace kd {

ListWindow& versionWindow();

}  // namespace kd
