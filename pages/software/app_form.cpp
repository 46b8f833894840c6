/*
 * Defines the software add and edit forms from one spec. Fields map layout elements to request
 * paths, with checks on the name's GBK length, on forbidden words and on the byte size of the
 * notice and data texts. Edit mode first loads the software with "getAppInfo" and fills the form
 * from the reply's "data." members. Each successful save expires the cached software group and
 * reloads the software list. isForbiddenAppName matches the name against the '|'-separated
 * forbidden-words setting.
 */
#include "pages/software/app_form.h"

#include "pages/family/form_window.h"
#include "pages/software/app_list_page.h"
#include "service/app_settings.h"
#include "service/codecs.h"
#include "service/reference_cache.h"
#include "ui/scroll_bars.h"

namespace kd {

namespace {

FieldCheck appNameCheck() {
    // The length is checked first, so an empty name or one longer than 20 fails before the
    // forbidden words are searched.
    return [](const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        const std::string name = request.getText(path);
        const std::size_t length = gbkLength(name);
        if (length < 1 || length > 20) {
            return "请输入长度小于20的软件名称.";
        }
        if (isForbiddenAppName(name)) {
            return "请您务必遵守国家法律法规,切勿发布违法软件.";
        }
        return std::nullopt;
    };
}

FormSpec appFormSpec() {
    FormSpec spec;
    spec.layout = "softAppForm";
    spec.fields = {
        {.path = "data.id", .kind = FieldKind::held, .from = "appId", .modes = {"edit"}},
        {.element = "name", .path = "data.name", .from = "name", .check = appNameCheck()},
        {.element = "state", .path = "data.state", .kind = FieldKind::radioGroup, .from = "state"},
        {.element = "notice",
         .path = "data.notice",
         .kind = FieldKind::multiLine,
         .from = "notice",
         .check = bytesBetween(0, 500, "请输入长度小于500的软件公告.")},
        {.element = "data",
         .path = "data.data",
         .kind = FieldKind::multiLine,
         .from = "data",
         .check = bytesBetween(0, 500, "请输入长度小于500的软件数据.")},
    };
    spec.modes = {
        {.name = "add",
         .title = "创建软件",
         .operCaption = "创建",
         .api = "addAppList",
         .unsureNotice = "软件可能已经创建,请到\"软件列表\"中查看,勿重复创建."},
        {.name = "edit",
         .title = "编辑软件",
         .operCaption = "编辑",
         .api = "setAppInfo",
         .loads = {{.api = "getAppInfo",
                    .fields =
                        [](FormWindow& form, JsonDocument& request) {
                            request.setInt("appId", form.opening().getInt("appId"));
                            request.setInt("type", 0);
                        },
                    .onLoaded = [](FormWindow& form,
                                   ViewReply& reply) { form.fillFrom(reply.doc, "data."); },
                    .recordMembers = {"name", "state", "notice", "data"}}}},
    };
    spec.onOpened = [](FormWindow& form) {
        styleScrollBars(form.view().element("notice"));
        styleScrollBars(form.view().element("data"));
    };
    spec.onSaved = [](FormWindow&, ViewReply&) {
        // The cached group is expired so the next count of the developer's software asks the
        // service again.
        cacheExpire(kAppGroupKey);
        appListPage().reloadWhenIdle();
    };
    return spec;
}

// Two windows, each with its own root, so either can be open and closed on its own.
FormWindow& appAddForm() {
    static FormWindow form(appFormSpec());
    return form;
}
FormWindow& appEditForm() {
    static FormWindow form(appFormSpec());
    return form;
}

}  // namespace

void openAppAddWindow() {
    appAddForm().open("add");
}

void openAppEditWindow(std::string_view rowJson) {
    // Only the id goes with the form: the name and texts come from the service.
    JsonDocument row;
    row.parse(rowJson);
    JsonDocument opening;
    opening.newDocument();
    // Only "appId" is copied into the opening JSON.
    opening.setInt("appId", row.getInt("appId"));
    appEditForm().open("edit", opening.toJson());
}

bool isForbiddenAppName(std::string_view name) {
    const std::string& words = forbiddenAppWords();
    std::size_t at = 0;
    // Using <= lets the word after the last '|' be checked; e.g. "a||b" yields "a", "" (skipped)
    // and "b", then at reaches 5 and the loop ends. An empty setting yields one empty word and
    // never matches.
    while (at <= words.size()) {
        std::size_t end = words.find('|', at);
        if (end == std::string::npos) {
            end = words.size();
        }
        const std::string_view word = std::string_view(words).substr(at, end - at);
        if (!word.empty() && name.find(word) != std::string_view::npos) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace kd
