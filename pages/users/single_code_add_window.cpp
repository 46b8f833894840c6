/*
 * Builds the add single-code form as a lazily created static window. Choosing a software refills
 * the group and card-type combos for that software id. The prepare hook checks the request with
 * singleCodeAddProblem and, only when the check passes, rewrites data.tally as a rounded integer.
 * A successful save reloads the single-code list when idle.
 */
#include "pages/users/single_code_add_window.h"

#include <cmath>

#include "pages/family/reference_combo.h"
#include "pages/users/account_lists.h"
#include "pages/users/user_form_checks.h"
#include "ui/combo_helpers.h"
#include "ui/copy_text.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"

namespace kd {

namespace {

// Choosing a software refills its user groups and card types; a list that answers for an
// earlier choice never fills a later one.
ReferenceCombo& addGroups() {
    // Its fixed item "普通" has id 0, the group id sent when no group is picked.
    static ReferenceCombo groups(
        {.element = "group", .list = ReferenceList::userGroups, .fixedItems = {{"普通", 0}}});
    return groups;
}

ReferenceCombo& addCardTypes() {
    static ReferenceCombo cards(
        {.element = "cards", .list = ReferenceList::cardTypes, .fixedItems = {{"请选择卡类", 0}}});
    return cards;
}

ReferenceCombo& addSoftware() {
    static ReferenceCombo software({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"请选择软件", 0}},
                                    .failure = FailureToast::shown,
                                    .onSelected = [](std::int64_t id) {
                                        // The view comes from the static add window, so both
                                        // combos refill in the form the software combo sits in.
                                        const ViewSlot& view = singleCodeAddWindow().view();
                                        addGroups().fill(view, id);
                                        addCardTypes().fill(view, id);
                                    }});
    return software;
}

FormSpec singleCodeAddSpec() {
    FormSpec spec;
    spec.layout = "cdkeySlistAdd";
    spec.fields = {
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.element = "group", .path = "data.groupid", .kind = FieldKind::comboId},
        {.element = "cards", .path = "data.cardsid", .kind = FieldKind::comboId},
        {.element = "state", .path = "data.state", .kind = FieldKind::radioGroup},
        {.element = "tally",
         .path = "data.tally",
         .kind = FieldKind::integerOfAmount,
         .notNumber = std::string(kSingleCodePointsText)},
        {.element = "open",
         .path = "data.open",
         .kind = FieldKind::integer,
         .notNumber = std::string(kSingleCodeOpenText)},
        {.element = "cdkey", .path = "data.cdkey"},
        {.element = "expireTime", .path = "data.expireTime"},
        {.element = "remarks", .path = "data.remarks", .kind = FieldKind::multiLine},
    };
    spec.modes = {{.name = "add",
                   .api = "addAppCdkeyList",
                   .unsureNotice = "单码可能已经添加,请到\"单码列表\"中查看,勿重复添加."}};
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        bindDateLayer(view.element("expireTime"));
        setEditText(view.element("cdkey"), defaultSingleCode());
        // The code states: 1 normal, 2 locked.
        radioCheckById(view.element("state"), 1);
        // Placeholder items, so the card and group combos hold an item before any software is
        // chosen.
        comboAddItem(view.element("cards"), "请选择卡类", 0);
        comboAddItem(view.element("group"), "普通", 0);
        addSoftware().bind(view);
        form.fillCombo(addSoftware());
        // The button copies whatever the code edit holds at the click, which may differ from the
        // code offered at opening.
        view.onClick({"cdkeys"}, [&view](kit::Handle) {
            copyWithTips(getEditText(view.element("cdkey")), kSingleCodeCopiedText);
        });
    };
    spec.prepare = [](FormWindow&, JsonDocument& request) {
        CheckFailure failure = singleCodeAddProblem(request);
        // Only a request that passed the checks is rewritten. llround turns 12.0 into 12 and
        // rounds 2.5 away from zero to 3.
        if (!failure) {
            // Whole points, sent as the integer they are.
            request.setInt64("data.tally", std::llround(request.getNumber("data.tally")));
        }
        return failure;
    };
    spec.onSaved = [](FormWindow&, ViewReply&) { singleCodeListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

FormWindow& singleCodeAddWindow() {
    static FormWindow form(singleCodeAddSpec());
    return form;
}

void openSingleCodeAddWindow() {
    singleCodeAddWindow().open("add");
}

}  // namespace kd
