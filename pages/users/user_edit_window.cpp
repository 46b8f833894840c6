/*
 * Builds the end-user edit window once and opens it in "edit" mode with a list row's JSON. Its
 * spec, passed through accountEditSpec, ties the window's elements to request paths, names
 * "setAppUserInfos" to save and "getAppUserInfo" to fetch details, and uses userEditProblem as the
 * check.
 */
#include "pages/users/user_edit_window.h"

#include "pages/users/account_edit_form.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"

namespace kd {

namespace {

FormSpec userEditSpec() {
    return accountEditSpec({
        .layout = "userSlistForm",
        .idMember = "userid",
        .nameElement = "user",
        .nameMember = "userName",
        .afterOpen = {{.element = "email", .path = "data.email", .from = "email"},
                      {.element = "phone", .path = "data.phone", .from = "phone"},
                      {.element = "qq", .path = "data.qq", .from = "qq"}},
        // Empty passwords keep the account's own.
        .afterExpiry = {{.element = "pwd", .path = "data.pwd"},
                        {.element = "pwds", .path = "data.pwds"}},
        .states = {{"正常", 0}, {"锁定", 1}},
        .tallyKind = FieldKind::twoDecimals,
        .saveApi = "setAppUserInfos",
        .infoApi = "getAppUserInfo",
        .infoIdKey = "userId",
        .shownOnly = {"invite", "createdTime", "createdSite", "createdIp", "loginTime", "loginSite",
                      "loginIp"},
        .problem = userEditProblem,
        .list = userListPage,
    });
}

}  // namespace

FormWindow& userEditWindow() {
    // The function-local static builds the window on the first call, so this function and
    // openUserEditWindow share one window.
    static FormWindow form(userEditSpec());
    return form;
}

void openUserEditWindow(std::string_view rowJson) {
    userEditWindow().open("edit", rowJson);
}

}  // namespace kd
