/*
 * Defines the operation-log list windows of one account and one single code, both on the
 * "userSlistLog" layout. logSpec differs per kind only in the request name, the id key read from
 * the opening row JSON and the member it is sent as. Each load's fields lambda reads the window's
 * context and the kind combo afresh, and onBuilt fills that combo with five kinds, 0 being all of
 * them. Each open function passes the menu's row JSON to its static window.
 */
#include "pages/users/account_log_windows.h"

#include <string>

#include "ui/combo_helpers.h"

namespace kd {

namespace {

// `idKey` of the row JSON goes out as `requestKey`.
ListSpec logSpec(std::string api, std::string idKey, std::string requestKey) {
    ListSpec spec;
    spec.placement = ListPlacement::window;
    spec.layout = "userSlistLog";
    spec.api = std::move(api);
    spec.infoColumns = "id createdTime ip type remarks";
    spec.copyColumns = "2 3 4 5";
    spec.reloadButtons = {"search", "new"};
    // The title uses the row JSON's "name", so a row without one gives only the fixed prefix.
    spec.title = [](const JsonDocument& row) { return "用户操作日志 - " + row.getText("name"); };
    // The kind chosen applies from the next load: choosing one sends nothing.
    spec.fields = [idKey = std::move(idKey), requestKey = std::move(requestKey)](
                      ListView& list, JsonDocument& request) {
        // The context is the row JSON the window was opened with: "userId" 42 there goes out as
        // "userid" 42 here.
        request.setInt64(requestKey, list.context().getInt64(idKey));
        request.setInt64("appid", list.context().getInt64("appId"));
        // Read at each request, so the kind selected when the list next loads is the one that is
        // sent.
        request.setInt64("type", comboSelectedId(list.view().element("type")));
    };
    spec.onBuilt = [](ListView& list) {
        const kit::Handle kinds = list.view().element("type");
        for (const auto& [caption, id] :
             {std::pair{"全部操作", 0}, std::pair{"登录", 1}, std::pair{"转绑", 2},
              std::pair{"充值", 3}, std::pair{"扣点", 4}}) {
            comboAddItem(kinds, caption, id);
        }
    };
    return spec;
}

}  // namespace

ListWindow& userLogWindow() {
    // Built once on first call; each later call reuses it.
    static ListWindow window(logSpec("getAppUserLogs", "userId", "userid"));
    return window;
}

ListWindow& singleCodeLogWindow() {
    static ListWindow window(logSpec("getAppCdkeyLogs", "cdkeyId", "cdkeyid"));
    return window;
}

void openUserLogWindow(std::string_view rowJson) {
    userLogWindow().open(rowJson);
}

void openSingleCodeLogWindow(std::string_view rowJson) {
    singleCodeLogWindow().open(rowJson);
}

}  // namespace kd
