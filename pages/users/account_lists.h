#pragma once
// The end-user list ("user/userSlist") and its twin, the single-code list ("user/cdkeySlist"):
// search by name or through a stored filter, add, edit, lock, unlock and delete, and a "更多"
// menu per row. The filter, import, batch time and points, operation log and detail windows
// come from other modules through AccountListWindows: a toolbar button or menu item whose
// window is not set is not offered.

#include <functional>
#include <string>

#include "pages/family/list_view.h"

namespace kd {

struct AccountListWindows {
    std::function<void(const std::string& filterJson)> screen;  // with the stored filter
    std::function<void()> lmport;
    std::function<void()> time;  // batch time and points
    // The menu's row JSON: "userId" (accounts) or "cdkeyId" (codes), "appId", "name", and
    // "userType" 1 for accounts.
    std::function<void(const std::string& rowJson)> log;
    std::function<void(const std::string& rowJson)> data;
    std::function<void(const std::string& rowJson)> device;
    // Accounts only: the password window; "安全密码修改" adds "type" 1 to the row JSON.
    std::function<void(const std::string& rowJson)> password;
    std::function<void(const std::string& rowJson)> info;
};

ListPage& userListPage();
ListPage& singleCodeListPage();
// The windows each list offers (tests may replace them); at start the console's own.
AccountListWindows& userListWindows();
AccountListWindows& singleCodeListWindows();
AccountListWindows consoleUserListWindows();
AccountListWindows consoleSingleCodeListWindows();

}  // namespace kd
