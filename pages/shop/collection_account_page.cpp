// The collection accounts page and its add and edit forms; the code of an account comes from
// a picture of its payment code.
#include <string>

#include "pages/family/form_window.h"
#include "pages/shop/payment_qr_intake.h"
#include "pages/shop/shop_pages.h"
#include "pages/shop/shop_rules.h"
#include "service/qr_intake_settings.h"
#include "ui/element_basics.h"
#include "ui/link_hand_over.h"
#include "ui/row_data.h"

namespace kd {
namespace {

// These are declared ahead because the list spec's toolbar and row buttons open the forms, which
// are defined after it.
FormWindow& accountAddForm();
FormWindow& accountEditForm();

// One delete action serves both the toolbar and the row button. Its ids come from the "id" column.
const RowAction kDeleteAccounts{.api = "delPayMentList", .fieldSpec = "id"};

// Builds the edit form's opening from the clicked row. Each key matches a field's `from` in
// accountFormSpec, and the row's "id" becomes "mentId", which only the edit-mode field "data.id"
// reads.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("mentId", list.cellInt(button, "id"));
    opening.setText("name", list.cell(button, "name"));
    // The list shows type and state as captions, so cellCode maps them back to codes through
    // kPayType and kCollectionState before the combos get them.
    opening.setInt64("type", list.cellCode(button, "type", kPayType));
    opening.setInt64("state", list.cellCode(button, "state", kCollectionState));
    opening.setInt64("count", leadingInt64(list.cell(button, "count")));  // a count, no id
    opening.setText("price", list.cell(button, "price"));
    opening.setText("code", list.cell(button, "code"));
    opening.setText("remarks", list.cell(button, "remarks"));
    return opening.toJson();
}

// The fixed-code window needs only the account's id, for its requests, and its name, for its
// title.
std::string fixedCodesOpening(ListView& list, kit::Handle button) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("mentId", list.cellInt(button, "id"));
    opening.setText("name", list.cell(button, "name"));
    return opening.toJson();
}

ListSpec accountListSpec() {
    ListSpec spec;
    spec.layout = "makeSlist";
    spec.api = "getPayMentList";
    spec.infoColumns = "id name type state count price code remarks createdTime fix edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8 9 10";
    spec.eventColumns = "101-edit 102-dele 103-fix";
    // Every list request carries the text of the page's "name" edit as its filter.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setText("name", getEditText(list.view().element("name")));
    };
    // Both "search" and "new" reload the list, so a search is a reload that carries the current
    // filter.
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { accountAddForm().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteAccounts, 0); }}};
    // The row buttons are matched by caption: the first opens the account's fixed-code window, the
    // second the edit form, and the third deletes that row.
    spec.rowButtons = {
        {"固码配置",
         [](ListView& list, kit::Handle button) {
             fixedCodeWindow().open(fixedCodesOpening(list, button));
         }},
        {"编辑",
         [](ListView& list, kit::Handle button) {
             accountEditForm().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteAccounts, button); }},
    };
    return spec;
}

// The code against the account's pay type, as the form's type combo has it now.
FieldCheck accountCodeCheck() {
    // The check reads "data.type" from the same request, so the code is judged against the type
    // chosen in the form at saving time, not the type the row had. The Alipay marker is read from
    // the intake settings at each check.
    return [](const JsonDocument& request, std::string_view path) {
        return paymentCodeProblem(request.getText(path), request.getInt64("data.type"),
                                  qrIntakeSettings().alipayCodeMarker);
    };
}

// One spec makes both forms. The add mode leaves out "data.id" because that field lists only
// "edit" in its modes.
FormSpec accountFormSpec() {
    FormSpec spec;
    spec.layout = "makeSlistForm";
    spec.fields = {
        {.path = "data.id", .kind = FieldKind::held, .from = "mentId", .modes = {"edit"}},
        {.element = "name",
         .path = "data.name",
         .from = "name",
         .check = bytesBetween(1, 20, "请输入小于20位的账号名称.")},
        {.element = "type", .path = "data.type", .kind = FieldKind::comboId, .from = "type"},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        {.element = "count",
         .path = "data.count",
         .kind = FieldKind::integer,
         .from = "count",
         .check = atMost(99999, std::string(kAccountCountText))},
        {.element = "price",
         .path = "data.price",
         .kind = FieldKind::real,
         .from = "price",
         .check = atMost(kAccountHighestPrice, std::string(kAccountPriceText))},
        {.element = "code", .path = "data.code", .from = "code", .check = accountCodeCheck()},
        remarksField(),
    };
    spec.modes = {
        {.name = "add",
         .api = "addPayMentList",
         .unsureNotice = "收款账户可能已经添加,请到\"收款配置\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑收款码", .operCaption = "编辑", .api = "setPayMentList"}};
    // The code buttons are bound each time the form opens, on the form's own view.
    spec.onOpened = [](FormWindow& f) { bindPaymentCodeButtons(f.view()); };
    // After a save the account page reloads when idle, so the new or edited row shows up.
    spec.onSaved = [](FormWindow&, ViewReply&) { collectionAccountPage().reloadWhenIdle(); };
    return spec;
}

// The add and edit forms are two static windows built from the same spec on first use, so opening
// one does not disturb the other.
FormWindow& accountAddForm() {
    static FormWindow form(accountFormSpec());
    return form;
}

FormWindow& accountEditForm() {
    static FormWindow form(accountFormSpec());
    return form;
}

}  // namespace

// The page is built on first call and then lives for the program; the forms' onSaved reaches it
// through this call.
ListPage& collectionAccountPage() {
    static ListPage page(accountListSpec());
    return page;
}

void bindPaymentCodeButtons(const ViewSlot& form) {
    // A single handler serves both buttons. "add" starts the picture intake into this form's
    // "code" edit, and any other click, which is "link", hands over the manual decode page.
    form.onClick({"add", "link"}, [&form](kit::Handle clicked) {
        if (form.is(clicked, "add")) {
            runPaymentQrIntake(form.element("code"));
        } else {
            handOverManualDecodePage();
        }
    });
}

// The page's address comes from the intake settings at each click, so a change to the settings
// takes effect without rebuilding the forms.
void handOverManualDecodePage() {
    handOverSettingLink(
        qrIntakeSettings().manualDecodePageUrl,
        "已为您自动将二维码解析网址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
}

}  // namespace kd
