/*
 * Defines the variable list page and its add and edit windows. Each query sends the filter's
 * software and the name text. The toolbar and row buttons open the windows or run the shared
 * delete action. Both windows are built from the same form spec as separate statics; the edit
 * window gets its opening JSON from the clicked row, and a save in either window asks the list to
 * reload when idle.
 */
#include "pages/software/variable_list_page.h"

#include "pages/software/software_combos.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"

namespace kd {
namespace {

// One delete action serves both buttons: the toolbar's batch delete passes handle 0, and a row's
// delete passes that row's button.
const RowAction kDeleteVariables{.api = "delAppVariableList", .fieldSpec = "id appId name-"};

// Builds the edit window's opening JSON from the clicked row. The cell "id" becomes "varId", and
// "appId" and the three texts are copied, matching the "from" keys of variableFormSpec's fields.
std::string editOpening(ListView& list, kit::Handle button) {
    JsonDocument row;
    row.newDocument();
    row.setInt64("varId", list.cellInt(button, "id"));
    row.setInt64("appId", list.cellInt(button, "appId"));
    for (const char* key : {"name", "data", "remarks"}) {
        row.setText(key, list.cell(button, key));
    }
    return row.toJson();
}

ListSpec variableListSpec() {
    ListSpec spec;
    spec.layout = "softAppVariable";
    spec.api = "getAppVariableList";
    spec.infoColumns = "id appId appName name data remarks createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7";
    spec.eventColumns = "101-edit 102-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        putSoftwareFilter(list, request);
        request.setText("name", getEditText(list.view().element("name")));
    };
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { variableAddWindow().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteVariables, 0); }},
    };
    spec.rowButtons = {
        {"编辑",
         [](ListView& list, kit::Handle button) {
             variableEditWindow().open("edit", editOpening(list, button));
         }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteVariables, button); }},
    };
    // Once the page is built, its filter combo is filled from the kept list, so "全部软件" (id 0)
    // comes first.
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

FormSpec variableFormSpec() {
    FormSpec spec;
    spec.layout = "softAppVariableForm";
    spec.fields = {
        {.path = "data.varid", .kind = FieldKind::held, .from = "varId", .modes = {"edit"}},
        {.element = "software",
         .path = "data.appid",
         .kind = FieldKind::comboId,
         .check = idChosen("请选择软件.")},
        {.element = "name",
         .path = "data.name",
         .from = "name",
         .check = bytesBetween(1, 20, "请输入长度小于20的变量名称.")},
        {.element = "data",
         .path = "data.data",
         .kind = FieldKind::multiLine,
         .from = "data",
         .check = bytesBetween(1, 256, "请输入长度小于256的变量数据.")},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks",
         .check = bytesBetween(0, 200, "请输入长度小于200的备注.")},
    };
    spec.modes = {
        {.name = "add",
         .api = "addAppVariableList",
         .unsureNotice = "变量可能已经添加,请到\"变量列表\"中查看,勿重复添加."},
        {.name = "edit", .title = "编辑变量", .operCaption = "编辑", .api = "setAppVariableList"}};
    // Both windows use the quiet combo, so a failed software list shows no toast here.
    spec.onOpened = [](FormWindow& form) {
        ReferenceCombo& software = chosenSoftwareQuiet();
        if (form.mode() == "edit") {
            // A variable stays with its software.
            kit::enable(form.view().element("software"), false);
            // The combo is filled with the row's appId preselected, and stays disabled so the save
            // sends the same software.
            form.fillCombo(software, 0, {.id = form.opening().getInt64("appId")});
        } else {
            // Add mode fills the combo with no preset, leaving "请选择软件" (id 0) for idChosen to
            // refuse.
            form.fillCombo(software);
        }
    };
    // The list reloads once idle, so the saved variable appears without a manual refresh.
    spec.onSaved = [](FormWindow&, ViewReply&) { variableListPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

ListPage& variableListPage() {
    static ListPage page(variableListSpec());
    return page;
}

// A separate static per window lets an open edit window and an open add window keep their own
// state.
FormWindow& variableEditWindow() {
    static FormWindow window(variableFormSpec());
    return window;
}

FormWindow& variableAddWindow() {
    static FormWindow window(variableFormSpec());
    return window;
}

}  // namespace kd
