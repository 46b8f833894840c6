// The fixed-amount codes of a collection account and their add and edit forms; a code's text
// comes from a picture of it.
#include <limits>
#include <string>

#include "pages/family/form_window.h"
#include "pages/shop/shop_pages.h"
#include "pages/shop/shop_rules.h"

namespace kd {
namespace {

// These are declared ahead because the list spec opens the forms before they are defined.
FormWindow& fixedAddForm();
FormWindow& fixedEditForm();

// Deletes carry the account's id as "mentid", taken from the window's opening context, alongside
// the row ids.
const RowAction kDeleteFixedCodes{
    .api = "delPayCodeList",
    .fieldSpec = "id",
    .fields =
        [](ListView& list, JsonDocument& request) {
            request.setInt64("mentid", list.context().getInt64("mentId"));
        },
};

// What every form of the window holds of its account: its id.
JsonDocument accountOpening(const ListView& list) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("mentId", list.context().getInt64("mentId"));
    return opening;
}

// Starts from accountOpening, so the edit form also gets "mentId". It adds the row's id as
// "codeId" for the edit-only "data.codeid", and maps the state caption back through
// kCollectionState.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument opening = accountOpening(list);
    opening.setInt64("codeId", list.cellInt(button, "id"));
    opening.setText("money", list.cell(button, "money"));
    opening.setInt64("state", list.cellCode(button, "state", kCollectionState));
    opening.setText("code", list.cell(button, "code"));
    opening.setText("remarks", list.cell(button, "remarks"));
    return opening.toJson();
}

ListSpec fixedCodeListSpec() {
    ListSpec spec;
    // A window, not a page: its context is the opening it was given, with "mentId" and "name" of
    // one account.
    spec.placement = ListPlacement::window;
    spec.layout = "makeSlistFixed";
    spec.api = "getPayCodeList";
    spec.infoColumns = "id money state code remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7";
    spec.eventColumns = "101-edit 102-dele";
    // The title joins the fixed caption and the account's name from the context. For an account
    // named "A" it reads caption + " - A".
    spec.title = [](const JsonDocument& context) {
        return "固码配置 - " + context.getText("name");
    };
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("mentid", list.context().getInt64("mentId"));
    };
    // Only "new" reloads here; the window has no search field.
    spec.reloadButtons = {"new"};
    spec.toolbar = {
        {"add", [](ListView& list,
                   kit::Handle) { fixedAddForm().open("add", accountOpening(list).toJson()); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteFixedCodes, 0); }}};
    spec.rowButtons = {
        {"编辑",
         [](ListView& list, kit::Handle button) {
             fixedEditForm().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteFixedCodes, button); }},
    };
    return spec;
}

FormSpec fixedFormSpec() {
    FormSpec spec;
    spec.layout = "makeSlistFixedForm";
    // "data.mentid" is held in both modes and "data.codeid" only in edit. The money must be above
    // 0 and at most kFixedHighestMoney, and the code must be at least one byte long with no upper
    // limit.
    spec.fields = {
        {.path = "data.mentid", .kind = FieldKind::held, .from = "mentId"},
        {.path = "data.codeid", .kind = FieldKind::held, .from = "codeId", .modes = {"edit"}},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        {.element = "money",
         .path = "data.money",
         .kind = FieldKind::real,
         .from = "money",
         .check = aboveZeroAtMost(kFixedHighestMoney, std::string(kFixedMoneyText))},
        // Any code of the account's own: it is not compared with the account's pay type.
        {.element = "code",
         .path = "data.code",
         .from = "code",
         .check =
             bytesBetween(1, std::numeric_limits<std::size_t>::max(), std::string(kNoCodeText))},
        remarksField(),
    };
    spec.modes = {
        {.name = "add",
         .api = "addPayCodeList",
         .unsureNotice = "固码可能已经添加,请到\"固码配置\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑固码", .operCaption = "编辑", .api = "setPayCodeList"}};
    // Uses the same code buttons as the account form, so a fixed code can also be read from a
    // picture.
    spec.onOpened = [](FormWindow& f) { bindPaymentCodeButtons(f.view()); };
    // Reloads the shared window after a save. It shows whichever account it was last opened with.
    spec.onSaved = [](FormWindow&, ViewReply&) { fixedCodeWindow().reloadWhenIdle(); };
    return spec;
}

// Two static forms from one spec, built on first use. Each opening supplies its own account's
// "mentId".
FormWindow& fixedAddForm() {
    static FormWindow form(fixedFormSpec());
    return form;
}

FormWindow& fixedEditForm() {
    static FormWindow form(fixedFormSpec());
    return form;
}

}  // namespace

// There is one window for all accounts; each open hands it the chosen account's context.
ListWindow& fixedCodeWindow() {
    static ListWindow window(fixedCodeListSpec());
    return window;
}

}  // namespace kd
