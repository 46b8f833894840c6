// The end-user list ("user/userSlist").
#include "pages/users/account_detail_windows.h"
#include "pages/users/account_import_windows.h"
#include "pages/users/account_list_spec.h"
#include "pages/users/account_log_windows.h"
#include "pages/users/account_screen_windows.h"
#include "pages/users/batch_time_window.h"
#include "pages/users/user_add_window.h"
#include "pages/users/user_edit_window.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Supplies the end-user values that accountListSpec turns into the list's spec: columns, APIs,
// lock states 1 and 0, the row-menu captions and the window openers.
AccountListValues userListValues() {
    return {
        .layout = "userSlist",
        .api = "getAppUserList",
        .infoColumns =
            "id appId appName bossName user groupName state createdTime expireTime "
            "tally remarks edit dele",
        .searchEdit = "userName",
        .nameColumn = "user",
        .menuIdKey = "userId",
        .menuUserType = true,
        .stateApi = "setAppUserState",
        .deleteApi = "delAppUserList",
        .lockState = 1,
        .unlockState = 0,
        .menu = {.log = "用户日志",
                 .remove = "删除用户",
                 .data = "用户数据",
                 .device = "绑定设备",
                 .password = "密码修改",
                 .securePassword = "安全密码修改",
                 .info = "用户详情"},
        .fields =
            [](ListView& list, JsonDocument& request) {
                request.setInt64("appid", comboSelectedId(list.view().element("software")));
                // "agentid", "groupid" and "state" are always sent as -1; only the software combo
                // and the "userName" edit come from the page.
                request.setInt("agentid", -1);
                request.setInt("groupid", -1);
                request.setInt("state", -1);
                request.setText("userName", getEditText(list.view().element("userName")));
            },
        .openEdit = [](const std::string& rowJson) { openUserEditWindow(rowJson); },
        .openAdd = [] { openUserAddWindow(); },
        .windows = userListWindows,
    };
}

}  // namespace

// Maps each row-menu or toolbar window to its opener. The screen opener ignores its row text, and
// "time" takes openUserTimeWindow itself rather than a lambda.
AccountListWindows consoleUserListWindows() {
    return {
        .screen = [](const std::string&) { userScreenWindow().open(); },
        .lmport = [] { userImportWindow().open(); },
        .time = openUserTimeWindow,
        .log = [](const std::string& row) { openUserLogWindow(row); },
        .data = [](const std::string& row) { openUserDataWindow(row); },
        .device = [](const std::string& row) { openUserDeviceWindow(row); },
        .password = [](const std::string& row) { openUserPasswordWindow(row); },
        .info = [](const std::string& row) { openUserInfoWindow(row); },
    };
}

AccountListWindows& userListWindows() {
    // Built once on the first call; userListValues passes this function, not a copy of the table,
    // as .windows.
    static AccountListWindows windows = consoleUserListWindows();
    return windows;
}

ListPage& userListPage() {
    // accountListSpec runs only on the first call, when the static page is built.
    static ListPage page(accountListSpec(userListValues()));
    return page;
}

}  // namespace kd
