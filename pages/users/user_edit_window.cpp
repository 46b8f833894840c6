#include "pages/users/user_edit_window.h"

#include "pages/users/account_edit_form.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"

namespace kd {

namespace {

FormSpec userEditSpec() {
    FormSpec spec;
    spec.layout = "userSlistForm";
    // The sixteen members of the save, in order.
    spec.fields = {
        {.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
        {.path = "data.userid", .kind = FieldKind::held, .from = "userId"},
        {.element = "group", .path = "data.groupid", .kind = FieldKind::comboId},
        {.element = "user", .path = "data.userName", .from = "name", .readOnly = true},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        {.element = "tally", .path = "data.tally", .kind = FieldKind::real, .from = "tally"},
        {.element = "open", .path = "data.open", .kind = FieldKind::integer, .from = "open"},
        {.element = "email", .path = "data.email", .from = "email"},
        {.element = "phone", .path = "data.phone", .from = "phone"},
        {.element = "qq", .path = "data.qq", .from = "qq"},
        {.element = "expireTime", .path = "data.expireTime", .from = "expireTime"},
        {.element = "pwd", .path = "data.pwd"},
        {.element = "pwds", .path = "data.pwds"},
        {.element = "mac", .path = "data.mac", .from = "mac"},
        {.element = "data", .path = "data.data", .kind = FieldKind::multiLine, .from = "data"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks"},
    };
    spec.modes = {{
        .name = "edit",
        .api = "setAppUserInfos",
        .loads = {{.api = "getAppUserInfo",
                   .fields =
                       [](FormWindow& form, JsonDocument& request) {
                           request.setInt64("appId", form.opening().getInt64("appId"));
                           request.setInt64("userId", form.opening().getInt64("userId"));
                           request.setInt("type", 4);
                       },
                   .onLoaded =
                       [](FormWindow& form, ViewReply& reply) {
                           fillAccountEditForm(form, reply, accountEditGroups(),
                                               {"invite", "createdTime", "createdSite", "createdIp",
                                                "loginTime", "loginSite", "loginIp"});
                       }}},
    }};
    spec.onOpened = [](FormWindow& form) {
        prepareAccountEditForm(form, {{"正常", 0}, {"锁定", 1}});
    };
    spec.prepare = [](FormWindow&, JsonDocument& request) { return userEditProblem(request); };
    spec.onSaved = [](FormWindow&, ViewReply&) { userListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

FormWindow& userEditWindow() {
    static FormWindow form(userEditSpec());
    return form;
}

void openUserEditWindow(std::string_view rowJson) {
    userEditWindow().open("edit", rowJson);
}

}  // namespace kd
