#pragma once
// The software list page ("soft/appList"): the developer's software with a name filter, create
// and batch delete, and per row the version list, the edit form and the "更多" menu leading to
// the statistics, the function, login, registration and device-check settings and the deletion.

#include "pages/family/list_view.h"

namespace kd {

ListPage& appListPage();

inline constexpr const char* kOverFreeQuotaQuestion =
    "当前软件数量超过免费创建数量,创建软件后将扣除5元,是否继续?";
// Software beyond this many are charged.
inline constexpr int kFreeSoftwareCount = 3;

}  // namespace kd
