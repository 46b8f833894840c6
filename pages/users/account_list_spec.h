#pragma once
// The description the end-user list and the single-code list share: their values differ, their
// steps do not.

#include <cstdint>
#include <functional>
#include <string>

#include "pages/family/list_view.h"
#include "pages/users/account_lists.h"

namespace kd {

struct AccountMenuTexts {
    std::string log;             // "用户日志"
    std::string remove;          // "删除用户"
    std::string data;            // "用户数据"
    std::string device;          // "绑定设备"
    std::string password;        // "密码修改" ("" when the list has none)
    std::string securePassword;  // "安全密码修改" ("" when the list has none)
    std::string info;            // "用户详情"
};

struct AccountListValues {
    std::string layout;         // "userSlist"
    std::string api;            // "getAppUserList"
    std::string infoColumns;    // "信息列"
    std::string searchEdit;     // the edit that takes a pending search text
    std::string nameColumn;     // "user" or "cdkey"
    std::string menuIdKey;      // "userId" or "cdkeyId" in the menu's row JSON
    bool menuUserType = false;  // the menu's row JSON carries "userType" 1
    std::string stateApi;       // lock and unlock
    std::string deleteApi;
    std::int32_t lockState = 0;
    std::int32_t unlockState = 0;
    AccountMenuTexts menu;
    // The list request's own fields when no filter is stored.
    std::function<void(ListView& list, JsonDocument& request)> fields;
    std::function<void(const std::string& rowJson)> openEdit;
    std::function<void()> openAdd;
    AccountListWindows& (*windows)();
};

ListSpec accountListSpec(const AccountListValues& values);

}  // namespace kd
