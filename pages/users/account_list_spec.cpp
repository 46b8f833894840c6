/*
 * Turns one AccountListValues into the ListSpec that both the end-user list and the single-code
 * list run on: the toolbar, the row's edit button, the "更多" menu and the steps once the page is
 * built. Lock, unlock and delete are RowActions handed to list.runRowAction, from the toolbar with
 * 0 and from the menu with the menu's anchor row. The windows of other modules are reached through
 * the values' function pointer at each click and each build, so a window assigned later, or
 * replaced in tests, is seen without rebuilding the spec. The software combo is held by a
 * shared_ptr that the onBuilt lambda keeps alive.
 */
#include "pages/users/account_list_spec.h"

#include <memory>
#include <utility>

#include "app/page_table.h"
#include "pages/family/reference_combo.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Two texts for the lock action's questions, and two for unlock below.
constexpr Questions kLockQuestions{"确定锁定?锁定后用户将无法登录!!",
                                   "锁定后用户将无法登录,请再次确认!!!"};
constexpr Questions kUnlockQuestions{"确定解锁?解锁后用户可继续登录!!",
                                     "解锁后用户可继续登录,请再次确认!!!"};

// The row JSON of the edit window: the record's id under "userId" (codes too), its software and
// name, and the name of its group, shown should the software's list lack that group.
std::string editRowJson(const AccountListValues& values, ListView& list, kit::Handle button) {
    // The id goes under "userId" whatever the kind, unlike menuRowJson, which uses the list's own
    // key.
    JsonDocument row;
    row.newDocument();
    row.setInt64("userId", list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    row.setText("name", list.cell(button, values.nameColumn));
    row.setText("groupName", list.cell(button, "groupName"));
    return row.toJson();
}

std::string menuRowJson(const AccountListValues& values, ListView& list, kit::Handle button) {
    JsonDocument row;
    row.newDocument();
    // menuIdKey gives "userId" or "cdkeyId", and only the account list adds "userType" 1.
    row.setInt64(values.menuIdKey, list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    row.setText("name", list.cell(button, values.nameColumn));
    if (values.menuUserType) {
        row.setInt("userType", 1);
    }
    return row.toJson();
}

// Should the row JSON not parse, a fresh document is used, so the result then carries only "type"
// 1.
std::string withType(const std::string& rowJson) {
    JsonDocument row;
    if (!row.parse(rowJson)) {
        row.newDocument();
    }
    row.setInt("type", 1);
    return row.toJson();
}

// A menu item that opens a window of another module, offered while that window is set.
using WindowOf = std::function<void(const std::string&)> AccountListWindows::*;
// The item's third part is its visibility test: it is offered only while that window member is
// set, and both parts call windows() anew, never a copy taken here.
MenuItem windowItem(const std::string& caption, AccountListWindows& (*windows)(), WindowOf window,
                    bool secure = false) {
    return {caption,
            [windows, window, secure](ListView&, const std::string& rowJson) {
                // An item whose window was cleared after the menu was shown does nothing when
                // clicked.
                if (const auto& open = windows().*window) {
                    open(secure ? withType(rowJson) : rowJson);
                }
            },
            [windows, window] { return static_cast<bool>(windows().*window); }};
}

}  // namespace

ListSpec accountListSpec(const AccountListValues& values) {
    // Delete, lock and unlock send the same fieldSpec; the state actions add only their "state"
    // value.
    const RowAction remove{.api = values.deleteApi,
                           .fieldSpec = "id appId " + values.nameColumn + "-"};
    // Values is copied into the lambda, and each call builds a RowAction whose fields lambda holds
    // its own state number.
    auto stateAction = [values](std::int32_t state, const Questions& questions) {
        return RowAction{.api = values.stateApi,
                         .fieldSpec = "id appId " + values.nameColumn + "-",
                         .questions = questions,
                         .fields = [state](ListView&, JsonDocument& request) {
                             request.setInt("state", state);
                         }};
    };
    // The state numbers come from the values, since the two kinds use different codes for locked
    // and unlocked.
    const RowAction lock = stateAction(values.lockState, kLockQuestions);
    const RowAction unlock = stateAction(values.unlockState, kUnlockQuestions);
    auto software = std::make_shared<ReferenceCombo>(ReferenceComboSpec{
        .element = "software",
        .list = ReferenceList::software,
        .fixedItems = {{"全部软件", 0}},
        .storeFresh = true,
        .failure = FailureToast::shown,
    });
    // A plain function pointer: each lambda below copies it and calls it when run.
    AccountListWindows& (*windows)() = values.windows;

    ListSpec spec;
    spec.layout = values.layout;
    spec.api = values.api;
    spec.infoColumns = values.infoColumns;
    spec.copyColumns = "2 3 4 5 6 7 8 9 10";
    spec.eventColumns = "101-edit 102-dele";
    spec.filterButton = "screen";
    spec.reloadButtons = {"search", "new"};
    spec.fields = values.fields;
    // The screen button hands the filter window the list's stored filter; time and lmport are run
    // only while set.
    spec.toolbar = {
        {"screen",
         [windows](ListView& list, kit::Handle) {
             if (windows().screen) {
                 windows().screen(list.storedFilter());
             }
         }},
        {"add", [open = values.openAdd](ListView&, kit::Handle) { open(); }},
        {"time",
         [windows](ListView&, kit::Handle) {
             if (windows().time) {
                 windows().time();
             }
         }},
        {"lmport",
         [windows](ListView&, kit::Handle) {
             if (windows().lmport) {
                 windows().lmport();
             }
         }},
        {"unlock", [unlock](ListView& list, kit::Handle) { list.runRowAction(unlock, 0); }},
        {"lock", [lock](ListView& list, kit::Handle) { list.runRowAction(lock, 0); }},
        {"delSet", [remove](ListView& list, kit::Handle) { list.runRowAction(remove, 0); }},
    };
    spec.rowButtons = {
        {"编辑",
         [values](ListView& list, kit::Handle button) {
             // The edit window receives the row JSON built by editRowJson, including "groupName"
             // for a group its software lacks.
             values.openEdit(editRowJson(values, list, button));
         }},
    };
    // The menu keeps this order: log, delete, data, device, then the password items when present,
    // then the details.
    std::vector<MenuItem> items = {
        {values.menu.log,
         [windows](ListView&, const std::string& rowJson) {
             if (windows().log) {
                 windows().log(rowJson);
             }
         },
         [windows] { return static_cast<bool>(windows().log); }},
        // The row whose "更多" button opened the menu, whatever rows are ticked.
        {values.menu.remove,
         [remove](ListView& list, const std::string&) {
             list.runRowAction(remove, list.menuAnchor());
         }},
        windowItem(values.menu.data, windows, &AccountListWindows::data),
        windowItem(values.menu.device, windows, &AccountListWindows::device),
    };
    // The two password items open the same password window; the secure one passes the row JSON
    // through withType, so it adds "type" 1.
    if (!values.menu.password.empty()) {
        items.push_back(windowItem(values.menu.password, windows, &AccountListWindows::password));
    }
    if (!values.menu.securePassword.empty()) {
        items.push_back(
            windowItem(values.menu.securePassword, windows, &AccountListWindows::password, true));
    }
    items.push_back(windowItem(values.menu.info, windows, &AccountListWindows::info));
    spec.moreMenus = {
        {.caption = "更多",
         .rowJson = [values](ListView& list,
                             kit::Handle button) { return menuRowJson(values, list, button); },
         .items = std::move(items)}};
    // Runs once the page is built: buttons whose window is unset are hidden, then the software
    // combo is filled.
    spec.onBuilt = [values, software, windows](ListView& list) {
        const ViewSlot& view = list.view();
        // The buttons of windows that no module provides yet are not offered.
        showElement(view.element("screen"), static_cast<bool>(windows().screen));
        showElement(view.element("time"), static_cast<bool>(windows().time));
        showElement(view.element("lmport"), static_cast<bool>(windows().lmport));
        // Fills the software combo, with its fixed item "全部软件" 0, using this page's view.
        software->fill(view);
        // Another page's search text, taken once: the first request already carries it.
        setEditText(view.element(values.searchEdit), takePendingSearchText());
    };
    return spec;
}

}  // namespace kd
