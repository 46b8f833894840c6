/*
 * Wires the card types list page and its add/edit form from specs. On each request the list sends
 * the software filter's selected id as "appid". Its edit row button packs the row's cells into a
 * JSON record, which opens the form in edit mode. In add mode, picking a software refills the
 * group combo through the form's fillCombo, so the save waits for the groups. In edit mode the
 * software combo is locked, both combos are filled with the record's held choices, and a
 * successful save reloads the list when idle.
 */
#include "pages/cards/card_type_pages.h"
#include "pages/software/software_combos.h"

#include <string>

#include "pages/cards/card_form_checks.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/time_converter.h"

namespace kd {

namespace {

// Shared by the toolbar's "delSet" button, which passes handle 0, and by each row's delete button,
// which passes its own handle.
const RowAction kDeleteCardTypes{.api = "delAppCardsList", .fieldSpec = "id"};

// The user groups of the owner passed to fill (a software id). A failed fetch shows no toast, so
// the form is left with the fixed item of id 0.
ReferenceCombo& formGroups() {
    static ReferenceCombo combo({.element = "group",
                                 .list = ReferenceList::userGroups,
                                 .fixedItems = {{"普通", 0}},
                                 .failure = FailureToast::none});
    return combo;
}

// A fresh list is not kept by the forms; choosing a software (the add form) asks for its user
// groups, and the save waits for them.
ReferenceCombo& formSoftware() {
    // onSelected goes through cardTypeForm().fillCombo, so each pick adds a pending load and turns
    // the save off until the groups arrive.
    static ReferenceCombo combo(
        {.element = "software",
         .list = ReferenceList::software,
         .fixedItems = {{"请选择软件", 0}},
         .failure = FailureToast::shown,
         .onSelected = [](std::int64_t id) { cardTypeForm().fillCombo(formGroups(), id); }});
    return combo;
}

// Builds the edit form's opening JSON from the clicked row. The row's "id" becomes "cardsId",
// which the held field sends as "data.cardsid". A row without a group id gives 0 through
// cellIntOrZero. The other columns are copied as text under the keys the form's `from` fields and
// onOpened read.
std::string editRecord(ListView& list, kit::Handle button) {
    JsonDocument record;
    record.newDocument();
    record.setInt64("cardsId", list.cellInt(button, "id"));
    record.setInt64("appId", list.cellInt(button, "appId"));
    record.setText("appName", list.cell(button, "appName"));
    record.setInt64("groupId", list.cellIntOrZero(button, "groupId"));
    record.setText("groupName", list.cell(button, "groupName"));
    for (const char* column : {"name", "time", "tally", "open", "price", "remarks"}) {
        record.setText(column, list.cell(button, column));
    }
    return record.toJson();
}

// The software filter is filled with allSoftwareKept only once the list is built (onBuilt). Its
// choice is read again at every request by `fields`, so a search or a new list uses the current
// pick.
ListSpec cardTypeSpec() {
    ListSpec spec;
    spec.layout = "cardsSlist";
    spec.api = "getAppCardsList";
    spec.infoColumns =
        "id appId appName name groupId groupName time tally open price remarks createdTime edit "
        "dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10 11 12 13";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"search", "new"};
    // A new software choice counts from the next request.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("appid", comboSelectedId(list.view().element("software")));
    };
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { openCardTypeAddWindow(); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteCardTypes, 0); }}};
    spec.rowButtons = {
        {"编辑", [](ListView& list,
                    kit::Handle button) { openCardTypeEditWindow(editRecord(list, button)); }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteCardTypes, button); }},
    };
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

// Leaving the minutes edit holds it at ten years; leaving the points edit writes two decimals.
void clampOnLeave(FormWindow& form) {
    // Called from onOpened after the layout is open, so both edits exist when the handlers are
    // registered.
    registerFocusLostHandler(form.view().element("time"), [](kit::Handle edit) {
        setEditText(edit, clampedCardTypeMinutes(getEditText(edit)));
    });
    registerFocusLostHandler(form.view().element("tally"), [](kit::Handle edit) {
        setEditText(edit, clampedCardTypeTally(getEditText(edit)));
    });
}

// One spec serves both modes. The held "cardsId" field exists only in edit mode; every other field
// is in both. No field has a range check, so each number field carries its own not-a-number
// message. The span and range rules run in prepare through cardTypeFormProblem.
FormSpec cardTypeFormSpec() {
    FormSpec spec;
    spec.layout = "cardsSlistForm";
    spec.fields = {
        {.path = "data.cardsid", .kind = FieldKind::held, .from = "cardsId", .modes = {"edit"}},
        {.element = "software", .path = "data.appid", .kind = FieldKind::comboId},
        {.element = "group", .path = "data.groupid", .kind = FieldKind::comboId},
        {.element = "time",
         .path = "data.time",
         .kind = FieldKind::integer,
         .from = "time",
         .notNumber = std::string(kCardTypeTimeText)},
        {.element = "open",
         .path = "data.open",
         .kind = FieldKind::integer,
         .from = "open",
         .notNumber = std::string(kCardTypeOpenText)},
        // The record's points and price go into their edits as they came (leaving the points
        // edit writes two decimals).
        {.element = "tally",
         .path = "data.tally",
         .kind = FieldKind::real,
         .from = "tally",
         .notNumber = std::string(kCardTypeTallyText)},
        {.element = "price",
         .path = "data.price",
         .kind = FieldKind::real,
         .from = "price",
         .notNumber = std::string(kCardTypePriceText)},
        {.element = "name", .path = "data.name", .from = "name"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks"},
    };
    // Add keeps the layout's title and button caption and carries an unsure notice, because a lost
    // reply may mean the type was created anyway. Edit sets its own title and caption.
    spec.modes = {
        {.name = "add",
         .api = "addAppCardsList",
         .unsureNotice = "卡类可能已经创建,请到\"卡类列表\"中查看,勿重复创建."},
        {.name = "edit", .title = "编辑卡类", .operCaption = "保存", .api = "setAppCardsList"}};
    // Runs after fillFrom has written the record's edits, so only the combos are left to fill. Add
    // mode binds the software combo's selection handler and fills it. Until a software is picked,
    // the group combo holds only its fixed item.
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        bindTimeConverterLayer(view.element("rec"), view.element("time"));
        clampOnLeave(form);
        if (form.mode() != "edit") {
            formSoftware().bind(view);
            form.fillCombo(formSoftware());
            comboAddItem(view.element("group"), "普通", 0);
            return;
        }
        const JsonDocument& record = form.opening();
        // Edit locks the software and does not bind the combo here. Filling with owner 0 and the
        // record's appId as the held choice shows the type's own software.
        kit::enable(view.element("software"), false);
        form.fillCombo(formSoftware(), 0, {.id = record.getInt64("appId")});
        // A group the software's list lacks is gone: "普通" stays selected and is saved. While
        // the list cannot be had, the edited type's group stays, never "普通" instead.
        form.fillCombo(formGroups(), record.getInt64("appId"),
                       {.id = record.getInt64("groupId"),
                        .caption = record.getText("groupName"),
                        .keepWhenFailed = true});
    };
    // Reads the request back into CardTypeFields. A number the edit did not hold stays an empty
    // optional (fieldInt, fieldNumber), so cardTypeFormProblem sees it as unread. The price is not
    // passed in; if it is unreadable, firstFailure later refuses it with its notNumber message.
    spec.prepare = [](FormWindow&, JsonDocument& request) -> std::optional<std::string> {
        const CardTypeFields fields{.appId = request.getInt64("data.appid"),
                                    .name = request.getText("data.name"),
                                    .time = fieldInt(request, "data.time"),
                                    .tally = fieldNumber(request, "data.tally"),
                                    .open = fieldInt(request, "data.open"),
                                    .remarks = request.getText("data.remarks")};
        if (std::string problem = cardTypeFormProblem(fields); !problem.empty()) {
            return problem;
        }
        return std::nullopt;
    };
    // Also runs after an unsure add, where reply.ok is false and nothing was read, so the list
    // reloads either way.
    spec.onSaved = [](FormWindow&, ViewReply&) { cardTypePage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

// Built on first call and kept for the rest of the run.
ListPage& cardTypePage() {
    static ListPage page(cardTypeSpec());
    return page;
}

FormWindow& cardTypeForm() {
    static FormWindow form(cardTypeFormSpec());
    return form;
}

void openCardTypeAddWindow() {
    cardTypeForm().open("add");
}

// open parses the record. Text that does not parse opens the edit form on an empty document, so no
// edit is filled.
void openCardTypeEditWindow(std::string_view recordJson) {
    cardTypeForm().open("edit", recordJson);
}

}  // namespace kd
