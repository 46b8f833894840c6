// The single-code list ("user/cdkeySlist"), twin of the end-user list.
#include "pages/users/account_detail_windows.h"
#include "pages/users/account_import_windows.h"
#include "pages/users/account_list_spec.h"
#include "pages/users/account_log_windows.h"
#include "pages/users/account_screen_windows.h"
#include "pages/users/batch_time_window.h"
#include "pages/users/single_code_add_window.h"
#include "pages/users/single_code_edit_window.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Values that accountListSpec turns into the single-code page; lock state 2 and unlock state 1
// match the edit form's states.
AccountListValues singleCodeListValues() {
    return {
        .layout = "cdkeySlist",
        .api = "getAppCdkeyList",
        .infoColumns =
            "id appId appName bossName cdkey cardsName groupName state lifeTime "
            "expireTime tally remarks edit dele",
        .searchEdit = "cdkey",
        .nameColumn = "cdkey",
        .menuIdKey = "cdkeyId",
        .menuUserType = false,
        .stateApi = "setAppCdkeyState",
        .deleteApi = "delAppCdkeyList",
        .lockState = 2,
        .unlockState = 1,
        .menu = {.log = "单码日志",
                 .remove = "删除单码",
                 .data = "单码数据",
                 .device = "绑定设备",
                 .info = "单码详情"},
        .fields =
            [](ListView& list, JsonDocument& request) {
                // Only the software and the code text come from the page; agentid, groupid,
                // cardsid and state are always sent as -1.
                request.setInt64("appid", comboSelectedId(list.view().element("software")));
                request.setText("cdkey", getEditText(list.view().element("cdkey")));
                request.setInt("agentid", -1);
                request.setInt("groupid", -1);
                request.setInt("cardsid", -1);
                request.setInt("state", -1);
            },
        .openEdit = [](const std::string& rowJson) { openSingleCodeEditWindow(rowJson); },
        .openAdd = [] { openSingleCodeAddWindow(); },
        .windows = singleCodeListWindows,
    };
}

}  // namespace

// The screen entry ignores its string argument. The log, data, device and info entries forward the
// row JSON to the matching single-code window.
AccountListWindows consoleSingleCodeListWindows() {
    return {
        .screen = [](const std::string&) { singleCodeScreenWindow().open(); },
        .lmport = [] { singleCodeImportWindow().open(); },
        .time = openSingleCodeTimeWindow,
        .log = [](const std::string& row) { openSingleCodeLogWindow(row); },
        .data = [](const std::string& row) { openSingleCodeDataWindow(row); },
        .device = [](const std::string& row) { openSingleCodeDeviceWindow(row); },
        .info = [](const std::string& row) { openSingleCodeInfoWindow(row); },
    };
}

// One static instance, built from consoleSingleCodeListWindows and returned by non-const
// reference; singleCodeListValues names this accessor as its windows.
AccountListWindows& singleCodeListWindows() {
    static AccountListWindows windows = consoleSingleCodeListWindows();
    return windows;
}

// The page is built once on first use from singleCodeListValues.
ListPage& singleCodeListPage() {
    static ListPage page(accountListSpec(singleCodeListValues()));
    return page;
}

}  // namespace kd
