/*
 * Builds the referral reward list and its add and edit windows, two statics of one FormSpec. The
 * list fetches getAppReferralList filtered by software, and "编辑" copies the row's cells into the
 * edit window's opening data. On opening, the edit window shows the rule's software and card type
 * as single greyed-out items, with the list's texts in the value edits. The add window binds its
 * own software combo, and choosing a software refills the card types for it. Both windows clamp
 * their minutes and points edits on focus loss and check each field before saving.
 */
#include "pages/software/referral_list_page.h"

#include <cmath>

#include "pages/software/referral_rules.h"
#include "pages/software/software_combos.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/time_converter.h"

namespace kd {
namespace {

// Shared by the toolbar, which passes 0, and each row's delete button, which passes itself.
const RowAction kDeleteReferrals{.api = "delAppReferralList", .fieldSpec = "id"};

// The value edits grouped by the clamp they get on focus loss: whole minutes, or points with two
// decimals.
constexpr const char* kMinuteEdits[] = {"refTime", "recTime"};
constexpr const char* kPointEdits[] = {"refTally", "recTally"};

// Ids go in as integers, with the row's "id" renamed "referId" for the held field. Everything else
// is the list's text; "type" is the caption, which putTypes maps back.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument row;
    row.newDocument();
    row.setInt64("referId", list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    row.setText("appName", list.cell(button, "appName"));
    row.setInt64("cardsId", list.cellInt(button, "cardsId"));
    row.setText("cardsName", list.cell(button, "cardsName"));
    for (const char* key : {"type", "refTime", "refTally", "recTime", "recTally"}) {
        row.setText(key, list.cell(button, key));
    }
    return row.toJson();
}

ListSpec referralListSpec() {
    ListSpec spec;
    spec.layout = "softAppReferral";
    spec.api = "getAppReferralList";
    spec.infoColumns =
        "id appId appName cardsId cardsName refTime refTally recTime recTally type createdTime "
        "edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = putSoftwareFilter;
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { referralAddWindow().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteReferrals, 0); }},
    };
    spec.rowButtons = {
        {"编辑",
         [](ListView& list, kit::Handle button) {
             referralEditWindow().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteReferrals, button); }},
    };
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

// The add window's card types follow its software (the first item's id 0 included).
ReferenceCombo& addWindowCardTypes() {
    static ReferenceCombo combo({.element = "cards",
                                 .list = ReferenceList::cardTypes,
                                 .fixedItems = {{"请选择卡类", 0}},
                                 .loading = true});
    return combo;
}

// Choosing a software here refills addWindowCardTypes for that appId, always in the add window's
// view, so this combo serves only the add window.
ReferenceCombo& addWindowSoftware() {
    static ReferenceCombo combo({.element = "software",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"请选择软件", 0}},
                                 .onSelected = [](std::int64_t appId) {
                                     addWindowCardTypes().fill(referralAddWindow().view(), appId);
                                 }});
    return combo;
}

// The type combo: the two types; a caption it does not know is shown as a choice still to make,
// so a save never turns it into a type the developer did not pick.
void putTypes(const ViewSlot& view, std::string_view caption) {
    const kit::Handle combo = view.element("type");
    comboClear(combo);
    // For example, "每次奖励" selects id 1 with no placeholder. An unknown caption adds "请选择奖励类型" with
    // id -1 and selects it, and typeChosen then refuses -1.
    const std::optional<std::int64_t> known = referralTypeOfCaption(caption);
    if (!known) {
        comboAddItem(combo, "请选择奖励类型", -1);
    }
    for (const ReferralType& type : kReferralTypes) {
        comboAddItem(combo, type.caption, type.id);
    }
    comboSelectById(combo, known.value_or(-1));
}

// The single item carries the rule's own id, and the disabled combo cannot change it, so the
// comboId field sends that id unchanged.
void putOnly(kit::Handle combo, std::string_view caption, std::int64_t id) {
    comboClear(combo);
    comboAddItem(combo, caption, id);
    kit::enable(combo, false);
}

// Runs at every opening, for both windows: minutes edits get the minutes clamp, points edits the
// points clamp, and each time edit is bound to its converter layer.
void bindValueEdits(const ViewSlot& view) {
    for (const char* name : kMinuteEdits) {
        registerFocusLostHandler(view.element(name), [](kit::Handle edit) {
            // For example, "6000000" becomes "5256000" and "" becomes "0"; a text that is no
            // number is left for the save to refuse.
            setEditText(edit, clampedReferralMinutes(getEditText(edit)));
        });
    }
    for (const char* name : kPointEdits) {
        registerFocusLostHandler(view.element(name), [](kit::Handle edit) {
            // For example, "1234567.5" becomes "999999.00".
            setEditText(edit, clampedReferralPoints(getEditText(edit)));
        });
    }
    bindTimeConverterLayer(view.element("ref"), view.element("refTime"));
    bindTimeConverterLayer(view.element("rec"), view.element("recTime"));
}

// Only the ids in kReferralTypes (0 and 1) pass, so the placeholder's -1 is refused.
FieldCheck typeChosen() {
    return [](const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        if (!isReferralType(request.getInt64(path))) {
            return "请选择奖励类型.";
        }
        return std::nullopt;
    };
}

// Minutes range from 0 to kReferralMinutesLimit (5256000), both ends included.
FieldCheck minutesWithin(std::string message) {
    return numberBetween(0, kReferralMinutesLimit, std::move(message));
}

// The last value's range, then the rule as a whole: one that grants nothing is refused.
FieldCheck lastPointsThenSomethingGranted() {
    FieldCheck range =
        numberBetween(0, kReferralPointsLimit, "请输入范围在0.00-999999.00内的充值人点数.");
    return
        [range](const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
            if (auto message = range(request, path)) {
                return message;
            }
            // The other three values are read from the request by their fixed paths. A value
            // within 1e-7 of zero counts as zero, so 0, 0.00, 0 and 0.00 is refused while a single
            // 0.01 passes.
            const bool grantsNothing = request.getInt64("data.refTime") == 0 &&
                                       std::fabs(request.getNumber("data.refTally")) <= 1e-7 &&
                                       request.getInt64("data.recTime") == 0 &&
                                       std::fabs(request.getNumber(path)) <= 1e-7;
            if (grantsNothing) {
                return "没有设置赠送数值,有点搞笑了!";
            }
            return std::nullopt;
        };
}

FormSpec referralFormSpec() {
    FormSpec spec;
    spec.layout = "softAppReferralForm";
    spec.fields = {
        {.path = "data.referid", .kind = FieldKind::held, .from = "referId", .modes = {"edit"}},
        {.element = "software",
         .path = "data.appid",
         .kind = FieldKind::comboId,
         .check = idChosen("请选择软件.")},
        {.element = "cards",
         .path = "data.cardsid",
         .kind = FieldKind::comboId,
         .check = idChosen("请选择卡类.")},
        {.element = "type", .path = "data.type", .kind = FieldKind::comboId, .check = typeChosen()},
        {.element = "refTime",
         .path = "data.refTime",
         .kind = FieldKind::integer,
         .check = minutesWithin("请输入范围在0-5256000内的推荐人时间.")},
        {.element = "refTally",
         .path = "data.refTally",
         .kind = FieldKind::twoDecimals,
         .check =
             numberBetween(0, kReferralPointsLimit, "请输入范围在0.00-999999.00内的推荐人点数.")},
        {.element = "recTime",
         .path = "data.recTime",
         .kind = FieldKind::integer,
         .check = minutesWithin("请输入范围在0-5256000内的充值人时间.")},
        {.element = "recTally",
         .path = "data.recTally",
         .kind = FieldKind::twoDecimals,
         .check = lastPointsThenSomethingGranted()},
    };
    // Edit sets its title and caption here, while add sets neither; add alone has the notice for a
    // save whose outcome is unsure.
    spec.modes = {
        {.name = "add",
         .api = "addAppReferralList",
         .unsureNotice = "推荐奖励可能已经添加,请到\"推荐列表\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑推荐", .operCaption = "编辑", .api = "setAppReferralList"}};
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        bindValueEdits(view);
        // The edit branch returns early, so the add window's combo binding and filling never run
        // for an edit opening.
        if (form.mode() == "edit") {
            const JsonDocument& rule = form.opening();
            putOnly(view.element("software"), rule.getText("appName"), rule.getInt64("appId"));
            putOnly(view.element("cards"), rule.getText("cardsName"), rule.getInt64("cardsId"));
            putTypes(view, rule.getText("type"));
            // The values as the list shows them, until they are edited.
            for (const char* name : {"refTime", "refTally", "recTime", "recTally"}) {
                // The edits keep the list's texts unclamped until an edit loses the focus or the
                // save checks it.
                setEditText(view.element(name), rule.getText(name));
            }
            return;
        }
        // A new rule starts on the first type, "首充奖励"; its caption is known, so no placeholder is
        // added.
        putTypes(view, kReferralTypes[0].caption);
        const kit::Handle cards = view.element("cards");
        // Until a software is chosen, the card combo holds only the placeholder with id 0, which
        // idChosen refuses.
        comboClear(cards);
        comboAddItem(cards, "请选择卡类", 0);
        // The combo is bound to this view before it is filled, so a selection during filling
        // already reaches the card types.
        addWindowSoftware().bind(view);
        form.fillCombo(addWindowSoftware());
    };
    spec.onSaved = [](FormWindow&, ViewReply&) { referralListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

ListPage& referralListPage() {
    static ListPage page(referralListSpec());
    return page;
}

FormWindow& referralEditWindow() {
    static FormWindow window(referralFormSpec());
    return window;
}

// A separate static from the edit window, so addWindowSoftware's selection callback always refers
// to this window's view.
FormWindow& referralAddWindow() {
    static FormWindow window(referralFormSpec());
    return window;
}

}  // namespace kd
