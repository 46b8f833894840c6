// The goods window of a shop category and its add and edit forms: software, then the card
// types of that software.
#include <string>

#include "pages/family/form_window.h"
#include "pages/family/reference_combo.h"
#include "pages/shop/shop_pages.h"
#include "pages/shop/shop_rules.h"
#include "ui/combo_helpers.h"
#include "ui/copy_text.h"
#include "ui/row_data.h"

namespace kd {
namespace {

// These are declared ahead because the list spec and the software combos' callbacks use them
// before their definitions.
FormWindow& goodsAddForm();
FormWindow& goodsEditForm();

// Every delete carries the category's id as "classid", taken from the window's opening context.
const RowAction kDeleteGoods{
    .api = "delMallGoodsList",
    .fieldSpec = "id",
    .fields =
        [](ListView& list, JsonDocument& request) {
            request.setInt64("classid", list.context().getInt64("classId"));
        },
};

// The add form's opening carries only "classId", which the held "data.classid" reads in both
// modes.
std::string categoryOpening(const ListView& list) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("classId", list.context().getInt64("classId"));
    return opening.toJson();
}

// Besides the category, this carries the row's "appId" and "cardsId". The edit form's onOpened
// reads them to preselect the software and the card type, since those two fields have no `from`.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("classId", list.context().getInt64("classId"));
    opening.setInt64("goodsId", list.cellInt(button, "id"));
    opening.setInt64("appId", list.cellInt(button, "appId"));
    opening.setInt64("cardsId", list.cellInt(button, "cardsId"));
    opening.setText("name", list.cell(button, "name"));
    opening.setInt64("state", list.cellCode(button, "state", kListingState));
    opening.setText("price", list.cell(button, "price"));
    opening.setInt64("count", leadingInt64(list.cell(button, "count")));  // a number, no id
    opening.setInt64("sort", leadingInt64(list.cell(button, "sort")));    // a number, no id
    opening.setText("remarks", list.cell(button, "remarks"));
    return opening.toJson();
}

// Copies the row's "url" cell, which is a hidden column, and shows the notice.
void copyGoodsLink(ListView& list, kit::Handle button) {
    copyWithTips(list.cell(button, "url"), "已为您自动将商品网址复制到剪辑板.");
}

ListSpec goodsListSpec() {
    ListSpec spec;
    // A window opened with one category's "classId" and "name"; only "new" reloads it.
    spec.placement = ListPlacement::window;
    spec.layout = "classSlistGoods";
    spec.api = "getMallGoodsList";
    spec.infoColumns =
        "id appId cardsId name state price count sort url remarks createdTime link edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8";
    spec.eventColumns = "101-edit 102-dele 103-link";
    // The title is the fixed caption, " - ", and then the category's name from the opening
    // context.
    spec.title = [](const JsonDocument& context) {
        return "商品配置 - " + context.getText("name");
    };
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt64("classid", list.context().getInt64("classId"));
    };
    spec.reloadButtons = {"new"};
    spec.toolbar = {
        {"add",
         [](ListView& list, kit::Handle) { goodsAddForm().open("add", categoryOpening(list)); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteGoods, 0); }}};
    // The row buttons are matched by caption: the first copies the goods link, the second opens
    // the edit form, and the third deletes the row.
    spec.rowButtons = {
        {"复制链接", copyGoodsLink},
        {"编辑",
         [](ListView& list, kit::Handle button) {
             goodsEditForm().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteGoods, button); }},
    };
    return spec;
}

// Each form has its own software and card-type combos, so that a reply for one form never
// fills the other. The goods item's own card type is chosen again whenever the list holds it.
ReferenceCombo& goodsCardTypes(bool edit) {
    // Both combos start with a placeholder of id 0, which the `chosen` check of "data.cardsid"
    // rejects until a real card type is picked.
    static ReferenceCombo addCombo(
        {.element = "cards", .list = ReferenceList::cardTypes, .fixedItems = {{"请选择卡类", 0}}});
    static ReferenceCombo editCombo(
        {.element = "cards", .list = ReferenceList::cardTypes, .fixedItems = {{"请选择卡类", 0}}});
    return edit ? editCombo : addCombo;
}

// When a software is picked, its card types are fetched for that id. The add combo fills the add
// form's card combo with nothing preselected. The edit combo asks for the opening's "cardsId"
// again, so the item's own card type is chosen whenever the new list holds it.
ReferenceCombo& goodsSoftware(bool edit) {
    static ReferenceCombo addCombo({.element = "software",
                                    .list = ReferenceList::software,
                                    .fixedItems = {{"请选择软件", 0}},
                                    .onSelected = [](std::int64_t id) {
                                        goodsAddForm().fillCombo(goodsCardTypes(false), id);
                                    }});
    static ReferenceCombo editCombo({.element = "software",
                                     .list = ReferenceList::software,
                                     .fixedItems = {{"请选择软件", 0}},
                                     .onSelected = [](std::int64_t id) {
                                         // This reads the edit form's current opening at the
                                         // moment of selection, so it uses the goods item the form
                                         // was last opened with.
                                         FormWindow& f = goodsEditForm();
                                         f.fillCombo(goodsCardTypes(true), id,
                                                     {.id = f.opening().getInt64("cardsId")});
                                     }});
    return edit ? editCombo : addCombo;
}

FormSpec goodsFormSpec() {
    FormSpec spec;
    spec.layout = "classSlistGoodsForm";
    // Software and card type have no `from`: the combos fill them in onOpened. Both must be
    // nonzero. The price must be above 0 and at most 9999.99, and the count at most 9999.
    spec.fields = {
        {.path = "data.classid", .kind = FieldKind::held, .from = "classId"},
        {.path = "data.goodsid", .kind = FieldKind::held, .from = "goodsId", .modes = {"edit"}},
        {.element = "software",
         .path = "data.appid",
         .kind = FieldKind::comboId,
         .check = chosen("请选择软件.")},
        {.element = "cards",
         .path = "data.cardsid",
         .kind = FieldKind::comboId,
         .check = chosen("请选择卡类.")},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        {.element = "name",
         .path = "data.name",
         .from = "name",
         .check = bytesBetween(1, 20, "请输入长度小于20位的商品名称.")},
        {.element = "price",
         .path = "data.price",
         .kind = FieldKind::real,
         .from = "price",
         .check = aboveZeroAtMost(kGoodsHighestPrice, std::string(kGoodsPriceText))},
        {.element = "count",
         .path = "data.count",
         .kind = FieldKind::integer,
         .from = "count",
         .check = atMost(9999, std::string(kGoodsCountText))},
        sortField(),
        remarksField(),
    };
    spec.modes = {
        {.name = "add",
         .api = "addMallGoodsList",
         .unsureNotice = "商品可能已经添加,请到\"商品配置\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑商品", .operCaption = "编辑", .api = "setMallGoodsList"}};
    // Reloads the shared goods window, which shows the category it was last opened with.
    spec.onSaved = [](FormWindow&, ViewReply&) { shopGoodsWindow().reloadWhenIdle(); };
    return spec;
}

// The spec is copied and given an add-only onOpened, so the two forms differ only in how their
// combos are filled.
FormWindow& goodsAddForm() {
    static FormWindow form([] {
        FormSpec spec = goodsFormSpec();
        spec.onOpened = [](FormWindow& f) {
            // The combo is bound to this form's view on every open before it is filled, so replies
            // land in this window.
            ReferenceCombo& software = goodsSoftware(false);
            software.bind(f.view());
            f.fillCombo(software);
            // No software yet: the card types wait for one.
            comboAddItem(f.view().element("cards"), "请选择卡类", 0);
        };
        return spec;
    }());
    return form;
}

// The edit form fills the software list with the opening's "appId" preselected, and then fills the
// card types for that same "appId" with "cardsId" preselected. It does this directly rather than
// waiting for a selection.
FormWindow& goodsEditForm() {
    static FormWindow form([] {
        FormSpec spec = goodsFormSpec();
        spec.onOpened = [](FormWindow& f) {
            ReferenceCombo& software = goodsSoftware(true);
            software.bind(f.view());
            const std::int64_t appId = f.opening().getInt64("appId");
            f.fillCombo(software, 0, {.id = appId});
            f.fillCombo(goodsCardTypes(true), appId, {.id = f.opening().getInt64("cardsId")});
        };
        return spec;
    }());
    return form;
}

}  // namespace

// There is one window for all categories; each open hands it one category's context.
ListWindow& shopGoodsWindow() {
    static ListWindow window(goodsListSpec());
    return window;
}

}  // namespace kd
