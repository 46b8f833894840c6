#pragma once
// The online sessions ("user/onlineSlist"): sessions of accounts and single codes, forced
// offline one row or the ticked rows at once; any other row button opens the session's account
// or code in its own list.

#include "pages/family/list_view.h"

namespace kd {

ListPage& onlineListPage();

}  // namespace kd
