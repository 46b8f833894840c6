/*
 * Builds the add end-user form as a static window. It has one software combo with placeholder id
 * 0, account fields, points as a real number and open as an integer. The prepare hook checks with
 * userAddProblem, and a successful save reloads the end-user list when idle.
 */
#include "pages/users/user_add_window.h"

#include "pages/family/reference_combo.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"
#include "ui/combo_helpers.h"
#include "ui/date_layer.h"

namespace kd {

namespace {

ReferenceCombo& addSoftware() {
    static ReferenceCombo software({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"请选择软件", 0}},
                                    .failure = FailureToast::shown});
    return software;
}

FormSpec userAddSpec() {
    FormSpec spec;
    spec.layout = "userSlistAdd";
    // Points go out as a real number here, whereas the single-code add form sends whole points.
    spec.fields = {
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.element = "state", .path = "data.state", .kind = FieldKind::radioGroup},
        {.element = "tally",
         .path = "data.tally",
         .kind = FieldKind::real,
         .notNumber = std::string(kPointsRangeText)},
        {.element = "open",
         .path = "data.open",
         .kind = FieldKind::integer,
         .notNumber = std::string(kOpenRangeText)},
        {.element = "user", .path = "data.userName"},
        {.element = "pwd", .path = "data.pwd"},
        {.element = "pwds", .path = "data.pwds"},
        {.element = "email", .path = "data.email"},
        {.element = "phone", .path = "data.phone"},
        {.element = "qq", .path = "data.qq"},
        {.element = "expireTime", .path = "data.expireTime"},
        {.element = "remarks", .path = "data.remarks", .kind = FieldKind::multiLine},
    };
    spec.modes = {{.name = "add",
                   .api = "addAppUserList",
                   .unsureNotice = "用户可能已经添加,请到\"用户列表\"中查看,勿重复添加."}};
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        bindDateLayer(view.element("expireTime"));
        // The state radio starts at id 0, while the single-code add form starts at 1.
        radioCheckById(view.element("state"), 0);
        form.fillCombo(addSoftware());
    };
    spec.prepare = [](FormWindow&, JsonDocument& request) { return userAddProblem(request); };
    spec.onSaved = [](FormWindow&, ViewReply&) { userListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

FormWindow& userAddWindow() {
    static FormWindow form(userAddSpec());
    return form;
}

void openUserAddWindow() {
    userAddWindow().open("add");
}

}  // namespace kd
