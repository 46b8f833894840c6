#include "pages/software/app_list_page.h"

#include <algorithm>

#include "pages/software/app_census_window.h"
#include "pages/software/app_form.h"
#include "pages/software/app_func_window.h"
#include "pages/software/app_settings_windows.h"
#include "pages/software/version_window.h"
#include "service/reference_cache.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace kd {

namespace {

// The name filter of the list request last sent, and whether its reply filled the list: the
// pager's total counts every software only when that filter was empty.
struct ShownFilter {
    std::string name;
    bool filled = false;
};
ShownFilter& shownFilter() {
    static ShownFilter shown;
    return shown;
}

// {"appId"} of the row (and "id", the same number at 64 bits, for a deletion from the menu).
std::string rowJsonOf(ListView& list, kit::Handle button, bool withName) {
    JsonDocument row;
    row.newDocument();
    const std::int32_t id = list.cellInt32(button, "id");
    row.setInt("appId", id);
    if (withName) {
        row.setText("name", list.cell(button, "name"));
    }
    row.setInt64("id", id);
    return row.toJson();
}

void afterChange(ListView&, ViewReply&) {
    cacheExpire(kAppGroupKey);
}

const RowAction kDeleteApps{
    .api = "delAppList",
    .fieldSpec = "id",
    .onSuccess = afterChange,
};

// The menu's deletion acts on the row it was opened on, as the row's own delete button does.
void deleteMenuRow(ListView& list, const std::string& rowJson) {
    JsonDocument row;
    row.parse(rowJson);
    JsonDocument request = sessionRequest();
    request.setInt64("data[0].id", row.getInt64("id"));
    if (!askQuestions(kDeleteQuestions, list.view())) {
        return;
    }
    list.sendAction("delAppList", request, [&list](ViewReply& reply) { afterChange(list, reply); });
}

void openCreateWhenAllowed(int softwareCount) {
    if (softwareCount < kFreeSoftwareCount || confirmLayer(kOverFreeQuotaQuestion)) {
        openAppAddWindow();
    }
}

// Creating is free for the first software only: the question depends on how many the
// developer has in all, not on the rows a name filter leaves on screen.
void onCreate(ListView& list) {
    const ShownFilter& shown = shownFilter();
    if (shown.name.empty() && shown.filled) {
        // A reply without "count" leaves the pager's total at 0: the rows shown count then.
        openCreateWhenAllowed(std::max(list.pager().totalRows(), kit::listRowCount(list.list())));
        return;
    }
    JsonDocument all;
    if (const std::string cached = cacheGet(kAppGroupKey); !cached.empty() && all.parse(cached)) {
        openCreateWhenAllowed(all.count("data"));
        return;
    }
    list.view().send("getAppGroup", sessionRequest(), [](ViewReply& reply) {
        if (!reply.ok) {
            return;
        }
        cachePut(kAppGroupKey, reply.doc.toJson(), kReferenceCacheSeconds);
        openCreateWhenAllowed(reply.doc.count("data"));
    });
}

ListSpec appListSpec() {
    ListSpec spec;
    spec.layout = "softAppSlist";
    spec.api = "getAppList";
    spec.infoColumns = "id name key state version createdTime edit dele";
    // Six text columns: the seventh copy id of the service's list (8) names no cell here.
    spec.copyColumns = "2 3 4 5 6 7";
    spec.eventColumns = "101-event 102-edit 103-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = [](ListView& list, JsonDocument& request) {
        const std::string name = getEditText(list.view().element("name"));
        shownFilter() = {name, false};
        request.setText("name", name);
    };
    spec.onListSuccess = [](ListView&, ViewReply&) { shownFilter().filled = true; };
    spec.toolbar = {
        {"add", [](ListView& list, kit::Handle) { onCreate(list); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteApps, 0); }},
    };
    spec.rowButtons = {
        {"版本列表",
         [](ListView& list, kit::Handle button) {
             versionWindow().open(rowJsonOf(list, button, true));
         }},
        {"编辑", [](ListView& list,
                    kit::Handle button) { openAppEditWindow(rowJsonOf(list, button, false)); }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteApps, button); }},
    };
    spec.moreMenus = {{
        .caption = "更多",
        .rowJson = [](ListView& list,
                      kit::Handle button) { return rowJsonOf(list, button, false); },
        .items = {{"数据统计", [](ListView&, const std::string& row) { openAppCensusWindow(row); }},
                  {"函数配置", [](ListView&, const std::string& row) { openAppFuncWindow(row); }},
                  {"登录配置", [](ListView&, const std::string& row) { openAppLoginWindow(row); }},
                  {"注册配置", [](ListView&, const std::string& row) { openAppRegWindow(row); }},
                  {"设备校验", [](ListView&, const std::string& row) { openAppUnitWindow(row); }},
                  {"删除软件", deleteMenuRow}},
    }};
    return spec;
}

}  // namespace

ListPage& appListPage() {
    static ListPage page(appListSpec());
    return page;
}

}  // namespace kd
