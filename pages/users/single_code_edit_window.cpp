/*
 * Configures the shared account edit form for single codes: layout, id and name keys, states 1
 * normal and 2 locked, save and info APIs, display-only lifetime and login fields, the check
 * function and the list to reload. The window is built once on first use.
 */
#include "pages/users/single_code_edit_window.h"

#include "pages/users/account_edit_form.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"

namespace kd {

namespace {

FormSpec singleCodeEditSpec() {
    return accountEditSpec({
        .layout = "cdkeySlistForm",
        .idMember = "cdkeyid",
        .nameElement = "cdkey",
        .nameMember = "cdkey",
        .states = {{"正常", 1}, {"锁定", 2}},
        .saveApi = "setAppCdkeyInfos",
        .infoApi = "getAppCdkeyInfo",
        .infoIdKey = "cdkeyId",
        .shownOnly = {"lifeTime", "lifeSite", "lifeIp", "loginTime", "loginSite", "loginIp"},
        .problem = singleCodeEditProblem,
        .list = singleCodeListPage,
    });
}

}  // namespace

FormWindow& singleCodeEditWindow() {
    static FormWindow form(singleCodeEditSpec());
    return form;
}

void openSingleCodeEditWindow(std::string_view rowJson) {
    // Opens in edit mode with the single-code list's row JSON.
    singleCodeEditWindow().open("edit", rowJson);
}

}  // namespace kd
