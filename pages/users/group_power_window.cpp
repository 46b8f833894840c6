/*
 * Defines the permission list window of one user group and the form that adds or edits a
 * permission. The window's context carries the group's appId, groupId and name. powerFormJson
 * copies appId and groupId, plus the clicked row's cells for an edit, into the form's opening
 * JSON, whose keys the form's held fields read back. Deletes from the toolbar or a row go through
 * kDeletePowers, and a saved form reloads the window when idle.
 */
#include "pages/users/group_power_window.h"

#include "pages/users/user_form_checks.h"

namespace kd {

namespace {

// Like every other change, a delete waits for the loading layer: a double click sends one.
const RowAction kDeletePowers{.api = "delAppUserGroupPower", .fieldSpec = "id"};

// The opening data of the forms: the window's software and group, and for the edit the
// permission's own values.
std::string powerFormJson(ListView& list, kit::Handle button) {
    // A button handle of 0 means add, so only software and group go in. Any other handle names a
    // row whose id, name, mark and remarks are copied.
    JsonDocument row;
    row.newDocument();
    row.setInt64("appId", list.context().getInt64("appId"));
    row.setInt64("groupId", list.context().getInt64("groupId"));
    if (button != 0) {
        // The row id goes under "groupPowerId", the key that the edit-only data.powerid field
        // reads.
        row.setInt64("groupPowerId", list.cellInt(button, "id"));
        row.setText("name", list.cell(button, "name"));
        row.setText("mark", list.cell(button, "mark"));
        row.setText("remarks", list.cell(button, "remarks"));
    }
    return row.toJson();
}

ListSpec groupPowerSpec() {
    ListSpec spec;
    spec.placement = ListPlacement::window;
    spec.layout = "userGroupPower";
    spec.api = "getAppUserGroupPower";
    spec.infoColumns = "id name mark remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"new"};
    // The title takes the group's name from the window's context.
    spec.title = [](const JsonDocument& context) {
        return "权限列表 - " + context.getText("name");
    };
    // Every fetch filters on the window's software and group, sent under lowercase keys.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", list.context().getInt64("appId"));
        request.setInt64("groupid", list.context().getInt64("groupId"));
    };
    // The toolbar delete passes handle 0 instead of a row button, while the row's "删除" passes its
    // own button.
    spec.toolbar = {
        {"add",
         [](ListView& list, kit::Handle) { groupPowerForm().open("add", powerFormJson(list, 0)); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeletePowers, 0); }},
    };
    spec.rowButtons = {
        {"编辑",
         [](ListView& list, kit::Handle button) {
             groupPowerForm().open("edit", powerFormJson(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeletePowers, button); }},
    };
    return spec;
}

FormSpec groupPowerFormSpec() {
    FormSpec spec;
    spec.layout = "userGroupPowerForm";
    // Held fields take their values from the opening JSON keys named by from; data.powerid is sent
    // only in edit mode.
    spec.fields = {
        {.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
        {.path = "data.groupid", .kind = FieldKind::held, .from = "groupId"},
        {.path = "data.powerid",
         .kind = FieldKind::held,
         .from = "groupPowerId",
         .modes = {"edit"}},
        {.element = "name", .path = "data.name", .from = "name"},
        {.element = "mark", .path = "data.mark", .kind = FieldKind::multiLine, .from = "mark"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks"},
    };
    // Only add carries an unsure notice; edit sets its own title and caption.
    spec.modes = {
        {.name = "add",
         .api = "addAppUserGroupPower",
         .unsureNotice = "权限可能已经添加,请到\"权限列表\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑权限", .operCaption = "编辑", .api = "setAppUserGroupPower"},
    };
    spec.prepare = [](FormWindow&, JsonDocument& request) { return groupPowerProblem(request); };
    // A save in either mode reloads the permission window when idle.
    spec.onSaved = [](FormWindow&, ViewReply&) { groupPowerWindow().reloadWhenIdle(); };
    return spec;
}

}  // namespace

ListWindow& groupPowerWindow() {
    // Both accessors build their object on the first call and return that same static afterwards.
    static ListWindow window(groupPowerSpec());
    return window;
}

FormWindow& groupPowerForm() {
    static FormWindow form(groupPowerFormSpec());
    return form;
}

}  // namespace kd
