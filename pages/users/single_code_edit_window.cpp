#include "pages/users/single_code_edit_window.h"

#include "pages/users/account_edit_form.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"

namespace kd {

namespace {

FormSpec singleCodeEditSpec() {
    FormSpec spec;
    spec.layout = "cdkeySlistForm";
    // The eleven members of the save, in order.
    spec.fields = {
        {.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
        {.path = "data.cdkeyid", .kind = FieldKind::held, .from = "userId"},
        {.element = "group", .path = "data.groupid", .kind = FieldKind::comboId},
        {.element = "cdkey", .path = "data.cdkey", .from = "name", .readOnly = true},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        {.element = "tally", .path = "data.tally", .kind = FieldKind::real, .from = "tally"},
        {.element = "open", .path = "data.open", .kind = FieldKind::integer, .from = "open"},
        {.element = "expireTime", .path = "data.expireTime", .from = "expireTime"},
        {.element = "mac", .path = "data.mac", .from = "mac"},
        {.element = "data", .path = "data.data", .kind = FieldKind::multiLine, .from = "data"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks"},
    };
    spec.modes = {{
        .name = "edit",
        .api = "setAppCdkeyInfos",
        .loads = {{.api = "getAppCdkeyInfo",
                   .fields =
                       [](FormWindow& form, JsonDocument& request) {
                           request.setInt64("appId", form.opening().getInt64("appId"));
                           request.setInt64("cdkeyId", form.opening().getInt64("userId"));
                           request.setInt("type", 4);
                       },
                   .onLoaded =
                       [](FormWindow& form, ViewReply& reply) {
                           fillAccountEditForm(form, reply, accountEditGroups(),
                                               {"lifeTime", "lifeSite", "lifeIp", "loginTime",
                                                "loginSite", "loginIp"});
                       }}},
    }};
    spec.onOpened = [](FormWindow& form) {
        prepareAccountEditForm(form, {{"正常", 1}, {"锁定", 2}});
    };
    spec.prepare = [](FormWindow&, JsonDocument& request) {
        return singleCodeEditProblem(request);
    };
    spec.onSaved = [](FormWindow&, ViewReply&) { singleCodeListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

FormWindow& singleCodeEditWindow() {
    static FormWindow form(singleCodeEditSpec());
    return form;
}

void openSingleCodeEditWindow(std::string_view rowJson) {
    singleCodeEditWindow().open("edit", rowJson);
}

}  // namespace kd
