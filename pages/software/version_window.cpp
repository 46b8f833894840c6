/*
 * Defines the versions list window for one software. Its context's appId is sent as "appid" with
 * each query and batch delete, and its title adds the context's name. The toolbar and row buttons
 * pass the appId or the row's id to the version forms' openers and loaders.
 */
#include "pages/software/version_window.h"

#include "pages/software/version_forms.h"

namespace kd {

namespace {

// Besides the row fields named in fieldSpec, the delete also sends the window's software as
// "appid".
const RowAction kDeleteVersions{
    .api = "delAppVersionList",
    .fieldSpec = "id appId version-",
    .fields =
        [](ListView& list, JsonDocument& request) {
            request.setInt("appid", list.context().getInt("appId"));
        },
};

ListSpec versionListSpec() {
    ListSpec spec;
    spec.placement = ListPlacement::window;
    spec.layout = "softAppVersion";
    spec.api = "getAppVersionList";
    spec.infoColumns = "id appId version state upState md5 createdTime edit dele";
    spec.copyColumns = "2 3 4 5 6 7 8";
    spec.eventColumns = "101-update 102-edit 103-dele";
    spec.reloadButtons = {"new"};
    // For example, a context named "A" gives the title "版本列表 - A".
    spec.title = [](const JsonDocument& context) {
        return "版本列表 - " + context.getText("name");
    };
    spec.fields = [](ListView& list, JsonDocument& request) {
        request.setInt("appid", list.context().getInt("appId"));
    };
    spec.toolbar = {
        {"add",
         [](ListView& list, kit::Handle) { openVersionAddWindow(list.context().getInt("appId")); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteVersions, 0); }},
    };
    spec.rowButtons = {
        {"更新设置",
         [](ListView& list, kit::Handle button) {
             // The row's id goes to the loader, which refuses 0 before fetching.
             loadVersionUpdateData(list.cellInt32(button, "id"));
         }},
        {"编辑", [](ListView& list,
                    kit::Handle button) { loadVersionEditData(list.cellInt32(button, "id")); }},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteVersions, button); }},
    };
    return spec;
}

}  // namespace

ListWindow& versionWindow() {
    static ListWindow window(versionListSpec());
    return window;
}

}  // namespace kd
