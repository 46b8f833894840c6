#pragma once
// The operation log of one account or one single code, a page at a time, narrowed by kind:
// two list windows on one layout ("userSlistLog.xml"), opened from the row menus.

#include <string_view>

#include "pages/family/list_view.h"

namespace kd {

// The row JSON of the list's "更多" menu: "userId" or "cdkeyId", "appId", "name".
void openUserLogWindow(std::string_view rowJson);
void openSingleCodeLogWindow(std::string_view rowJson);
ListWindow& userLogWindow();
ListWindow& singleCodeLogWindow();

}  // namespace kd
