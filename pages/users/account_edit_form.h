#pragma once
// What the end-user and single-code edit windows share: one field list in one order, the record
// fetched once the window is open, then the user groups of its software; the save stays off
// until both have come (a failed or skipped load never saves empty fields, 0 points or group 0
// over the record). A record's group that its software's list lacks is gone: "普通" is shown and
// saved; while the list cannot be had, the record's group stays selected. Each window
// says only what is its own.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"
#include "pages/family/reference_combo.h"

namespace kd {

struct AccountEditKind {
    std::string layout;       // "userSlistForm"
    std::string idMember;     // the save's member for the record's id ("userid")
    std::string nameElement;  // the record's name, shown read-only ("user")
    std::string nameMember;   // the save's member for it ("userName")
    // The kind's own rows, in request order: after "open" (an account's e-mail, phone, QQ) and
    // after "expireTime" (an account's passwords).
    std::vector<FormField> afterOpen;
    std::vector<FormField> afterExpiry;
    std::vector<ComboItem> states;  // the state combo: caption, the service's code
    // The points as they come: an account's with two decimals, a code's as the service wrote.
    FieldKind tallyKind = FieldKind::real;
    std::string saveApi;                 // "setAppUserInfos"
    std::string infoApi;                 // the record: "getAppUserInfo"
    std::string infoIdKey;               // the record request's id member ("userId")
    std::vector<std::string> shownOnly;  // the record's details shown read-only, never saved
    // The kind's checks on the save's request, in its own order (user_form_checks.h).
    std::function<std::optional<std::string>(const JsonDocument& request)> problem;
    std::function<ListView&()> list;  // reloaded after a save
};

// The edit window of one kind; it opens in mode "edit" from the list's row JSON ("userId" the
// record's id, "appId", "name", "groupName").
FormSpec accountEditSpec(AccountEditKind kind);

}  // namespace kd
