/*
 * Defines the user-group list page and its add/edit form, each built once as a function-local
 * static. The list sends the software combo's id and the name filter to "getAppUserGroupList".
 * Toolbar and row buttons open the form or the power window with JSON built from the clicked row's
 * cells, or run the delete action. A successful delete or save expires the "group" cache, and a
 * save also asks the list to reload when idle.
 */
#include "pages/users/user_group_page.h"

#include "pages/family/reference_combo.h"
#include "pages/users/group_power_window.h"
#include "pages/users/user_form_checks.h"
#include "service/reference_cache.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

void expireGroupLists() {
    // Delete and save both go through this, so both expire the same cache key.
    cacheExpire("group");
}

// One action serves the toolbar's "delSet" (run with 0) and each row's delete button (run with
// that button).
const RowAction kDeleteGroups{
    .api = "delAppUserGroupList",
    .fieldSpec = "id",
    .onSuccess = [](ListView&, ViewReply&) { expireGroupLists(); },
};

ReferenceCombo& pageSoftware() {
    // The page's combo and the form's combo are separate objects: each has its own fixed first
    // item with id 0, and only the page's is built with storeFresh.
    static ReferenceCombo software({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"全部软件", 0}},
                                    .storeFresh = true,
                                    .failure = FailureToast::shown});
    return software;
}

ReferenceCombo& formSoftware() {
    static ReferenceCombo software({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"请选择软件", 0}},
                                    .failure = FailureToast::shown});
    return software;
}

// The row JSON of the group windows: "groupId", "appId", "name", and for the edit "remarks".
std::string groupRowJson(ListView& list, kit::Handle button, bool withRemarks) {
    // newDocument comes before the setters, so the row starts as an empty object.
    JsonDocument row;
    row.newDocument();
    // The row's "id" cell becomes "groupId", which the edit form copies into "data.groupid"
    // through its held field.
    row.setInt64("groupId", list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    row.setText("name", list.cell(button, "name"));
    if (withRemarks) {
        row.setText("remarks", list.cell(button, "remarks"));
    }
    return row.toJson();
}

ListSpec userGroupSpec() {
    ListSpec spec;
    spec.layout = "userGroupSlist";
    spec.api = "getAppUserGroupList";
    spec.infoColumns = "id appId appName name remarks createdTime power edit dele";
    spec.copyColumns = "2 3 4 5";
    spec.eventColumns = "101-power 102-edit 103-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().element("software")));
        request.setText("name", getEditText(list.view().element("name")));
    };
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { userGroupForm().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteGroups, 0); }},
    };
    spec.rowButtons = {
        {"配置权限",
         [](ListView& list, kit::Handle button) {
             groupPowerWindow().open(groupRowJson(list, button, false));
         }},
        {"编辑",
         [](ListView& list, kit::Handle button) {
             userGroupForm().open("edit", groupRowJson(list, button, true));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteGroups, button); }},
    };
    spec.onBuilt = [](ListView& list) { pageSoftware().fill(list.view()); };
    return spec;
}

FormSpec userGroupFormSpec() {
    FormSpec spec;
    spec.layout = "userGroupSlistForm";
    spec.fields = {
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.path = "data.groupid", .kind = FieldKind::held, .from = "groupId", .modes = {"edit"}},
        {.element = "name", .path = "data.name", .from = "name"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks"},
    };
    spec.modes = {{.name = "add",
                   .api = "addAppUserGroupList",
                   .unsureNotice = "用户组可能已经创建,请到\"用户组列表\"中查看,勿重复创建."},
                  {.name = "edit",
                   .title = "编辑用户组",
                   .operCaption = "编辑",
                   .api = "setAppUserGroupList"}};
    spec.onOpened = [](FormWindow& form) {
        if (form.mode() == "edit") {
            // The software of an existing group cannot change.
            kit::enable(form.view().element("software"), false);
            // Edit fills the combo with the row's appId selected, after disabling it.
            form.fillCombo(formSoftware(), 0, {.id = form.opening().getInt64("appId")});
        } else {
            form.fillCombo(formSoftware());
        }
    };
    // Returns userGroupProblem's first failing message; appid 0 from "请选择软件" is refused there.
    spec.prepare = [](FormWindow&, JsonDocument& request) { return userGroupProblem(request); };
    spec.onSaved = [](FormWindow&, ViewReply&) {
        expireGroupLists();
        // The cache is expired before the reload is requested.
        userGroupPage().reloadWhenIdle();
    };
    return spec;
}

}  // namespace

ListPage& userGroupPage() {
    static ListPage page(userGroupSpec());
    return page;
}

FormWindow& userGroupForm() {
    static FormWindow form(userGroupFormSpec());
    return form;
}

}  // namespace kd
