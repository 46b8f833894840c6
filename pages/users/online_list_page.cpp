/*
 * Builds the online-session list page. Each fetch filters by software, session type and user name.
 * Rows are forced offline one at a time or from the toolbar through one row action with a single
 * question. Any other row button stores the row's user as pending search text and navigates to the
 * route onlineJumpRoute picks. The type and software combos are filled once the page is built.
 */
#include "pages/users/online_list_page.h"

#include "app/page_table.h"
#include "pages/family/reference_combo.h"
#include "pages/users/online_jump.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Shared by the toolbar delete (handle 0) and the row's "下线" button.
const RowAction kForceOffline{.api = "delAppOnlineList",
                              .fieldSpec = "id appId user- token-",
                              .questions = {"确定将用户踢下线?", ""}};

ReferenceCombo& onlineSoftware() {
    static ReferenceCombo software({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"全部软件", 0}},
                                    .storeFresh = true,
                                    .failure = FailureToast::shown});
    return software;
}

ListSpec onlineSpec() {
    ListSpec spec;
    spec.layout = "onlineSlist";
    spec.api = "getAppOnlineList";
    spec.infoColumns =
        "id appId appName bossName user type version loginTime pulseTime online token mac edit "
        "dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10";
    // Button 103 shows on every row that has an id, with its template's caption.
    spec.eventColumns = "101-edit 102-dele 103-id";
    spec.reloadButtons = {"search", "new"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        const ViewSlot& view = list.view();
        request.setInt64("appid", comboSelectedId(view.element("software")));
        // Type ids 0, 1 and 2 are the items added in onBuilt: all users, registered users,
        // single-code users.
        request.setInt64("type", comboSelectedId(view.element("type")));
        request.setText("userName", getEditText(view.element("userName")));
    };
    spec.toolbar = {
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kForceOffline, 0); }}};
    spec.rowButtons = {{"下线", [](ListView& list, kit::Handle button) {
                            list.runRowAction(kForceOffline, button);
                        }}};
    spec.otherRowButton = [](ListView& list, kit::Handle button, const std::string&) {
        const std::string user = list.cell(button, "user");
        // The row's user name becomes the pending search text before the route chosen from its
        // type and name is opened.
        setPendingSearchText(user);
        navigateTo("back", onlineJumpRoute(list.cell(button, "type"), user), true);
    };
    spec.onBuilt = [](ListView& list) {
        const kit::Handle type = list.view().element("type");
        comboAddItem(type, "全部用户", 0);
        comboAddItem(type, "注册用户", 1);
        comboAddItem(type, "单码用户", 2);
        // The software combo gets its fixed item "全部软件" with id 0, the value sent when all
        // software is meant.
        onlineSoftware().fill(list.view());
    };
    return spec;
}

}  // namespace

ListPage& onlineListPage() {
    static ListPage page(onlineSpec());
    return page;
}

}  // namespace kd
