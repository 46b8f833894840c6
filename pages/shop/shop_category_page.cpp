// The shop categories page and its add and edit forms.
#include <string>

#include "pages/family/form_window.h"
#include "pages/shop/shop_pages.h"
#include "pages/shop/shop_rules.h"
#include "ui/element_basics.h"
#include "ui/row_data.h"

namespace kd {
namespace {

// The add and the edit form are two windows on one layout: opening one leaves the other.
FormWindow& categoryAddForm();
// These are declared ahead because the list spec's toolbar and row buttons open the forms.
FormWindow& categoryEditForm();

// One delete action for the toolbar and the row button, with ids from the "id" column.
const RowAction kDeleteCategories{.api = "delMallClassList", .fieldSpec = "id"};

// The row's id becomes "classId", which only the edit-mode field "data.classid" reads. The state
// caption is mapped back to its code through kListingState for the state combo.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("classId", list.cellInt(button, "id"));
    opening.setText("name", list.cell(button, "name"));
    opening.setInt64("state", list.cellCode(button, "state", kListingState));
    opening.setInt64("sort", leadingInt64(list.cell(button, "sort")));  // a number, no id
    opening.setText("remarks", list.cell(button, "remarks"));
    return opening.toJson();
}

// The goods window needs the category's id, which its requests and deletes send as "classid", and
// its name for its title.
std::string goodsOpening(ListView& list, kit::Handle button) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt64("classId", list.cellInt(button, "id"));
    opening.setText("name", list.cell(button, "name"));
    return opening.toJson();
}

ListSpec categoryListSpec() {
    ListSpec spec;
    spec.layout = "classSlist";
    spec.api = "getMallClassList";
    spec.infoColumns = "id name state url sort remarks createdTime goods edit dele";
    spec.copyColumns = "2 3 4 5 6 7";
    spec.eventColumns = "101-edit 102-dele 103-goods";
    // Every list request carries the page's "name" edit as its filter; "search" and "new" both
    // reload with it.
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setText("name", getEditText(list.view().element("name")));
    };
    spec.reloadButtons = {"search", "new"};
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { categoryAddForm().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteCategories, 0); }}};
    // The row buttons are matched by caption: the first opens this category's goods window, the
    // second the edit form, and the third deletes the row.
    spec.rowButtons = {
        {"商品配置",
         [](ListView& list, kit::Handle button) {
             shopGoodsWindow().open(goodsOpening(list, button));
         }},
        {"编辑",
         [](ListView& list, kit::Handle button) {
             categoryEditForm().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteCategories, button); }},
    };
    return spec;
}

// The name must be 1 to 20 bytes. Sort and remarks come from the shared rows in shop_rules, so
// their bounds are the same as in the goods form.
FormSpec categoryFormSpec() {
    FormSpec spec;
    spec.layout = "classSlistForm";
    spec.fields = {
        {.path = "data.classid", .kind = FieldKind::held, .from = "classId", .modes = {"edit"}},
        {.element = "name",
         .path = "data.name",
         .from = "name",
         .check = bytesBetween(1, 20, "请输入小于20位的分类名称.")},
        {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
        sortField(),
        remarksField(),
    };
    // Only the add mode carries an unsureNotice. The edit mode sets its own title and caption and
    // a different api.
    spec.modes = {
        {.name = "add",
         .api = "addMallClassList",
         .unsureNotice = "分类可能已经添加,请到\"分类列表\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑分类", .operCaption = "编辑", .api = "setMallClassList"}};
    // After a save the category page reloads when idle.
    spec.onSaved = [](FormWindow&, ViewReply&) { shopCategoryPage().reloadWhenIdle(); };
    return spec;
}

// Built from the spec on first use; the add form and the edit form are separate static windows.
FormWindow& categoryAddForm() {
    static FormWindow form(categoryFormSpec());
    return form;
}

FormWindow& categoryEditForm() {
    static FormWindow form(categoryFormSpec());
    return form;
}

}  // namespace

// The page is built on first call and lives for the program; the forms reach it from onSaved.
ListPage& shopCategoryPage() {
    static ListPage page(categoryListSpec());
    return page;
}

}  // namespace kd
