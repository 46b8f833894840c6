/*
 * Builds the function settings window of one software. Edit mode loads the code and call count,
 * and each open gives the code editor JavaScript colours and keywords and wires "run" to a local
 * test. The id of a running script is kept in runningScript and shared by all of these. A second
 * run is ignored while that id is set, the id is cleared when an outcome arrives, and closing the
 * window cancels the run. Saving leaves the window open.
 */
#include "pages/software/app_func_window.h"

#include <cstdint>
#include <utility>

#include "pages/family/form_window.h"
#include "platform/script_run.h"
#include "service/text_checks.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/toasts.h"

namespace kd {

namespace {

std::uint32_t rgb(int r, int g, int b) {
    // Alpha is always 0xFF, e.g. rgb(32, 161, 255) gives 0xFF20A1FF.
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// Three space-separated keyword lists, each drawn in the listColours entry with its own index.
constexpr const char* kKeywordLists[] = {
    "break do instanceof typeof case else new catch finally return void continue for switch "
    "while default if throw delete in try function this with debugger",
    "var false true null",
    "+ - * / % = == === !== !=== < > <= >= && || ! += *= -= /= ; { } ( ) , [ ] .",
};

void setUpEditor(kit::Handle editor) {
    kit::editorSetHighlight(editor, "string", rgb(206, 145, 106));
    kit::editorSetHighlight(editor, "comment", rgb(67, 166, 74));
    kit::editorSetHighlight(editor, "function", rgb(137, 89, 168));
    kit::editorSetHighlight(editor, "number", rgb(98, 140, 173));
    kit::editorSetHighlight(editor, "variable", rgb(32, 161, 255));
    kit::editorSetHighlight(editor, "macro", rgb(32, 161, 255));
    const std::uint32_t listColours[] = {rgb(197, 134, 192), rgb(73, 156, 214), rgb(162, 179, 200)};
    for (std::size_t list = 0; list < std::size(kKeywordLists); ++list) {
        const std::string_view words = kKeywordLists[list];
        std::size_t at = 0;
        // Each word between single spaces becomes one keyword, e.g. "var false" adds "var" and
        // "false".
        while (at < words.size()) {
            std::size_t end = words.find(' ', at);
            if (end == std::string_view::npos) {
                end = words.size();
            }
            kit::editorAddKeyword(editor, words.substr(at, end - at), listColours[list]);
            at = end + 1;
        }
    }
    kit::editorSetTabWidth(editor, 2);
    // Alpha 0xC8 with 73, 72 and 62 gives 0xC849483E, a partly transparent selection.
    kit::editorSetSelectionColor(editor, 0xC8000000u | (73u << 16) | (72u << 8) | 62u);
}

// The run under way; a second click while it runs does nothing.
std::uint64_t& runningScript() {
    static std::uint64_t id = 0;
    return id;
}

void runLocally(FormWindow& form) {
    // A non-zero id means a run is under way.
    if (runningScript() != 0) {
        return;
    }
    const ViewSlot& view = form.view();
    const std::string code = getEditText(view.element("code"));
    const std::string name = getEditText(view.element("func"));
    if (const std::string refusal = localRunRefusal(code, name); !refusal.empty()) {
        showTips(refusal);
        return;
    }
    // The call is built from the two edits, e.g. function "add" with parameters "1,2" gives
    // "add(1,2)".
    const std::string expression = name + "(" + getEditText(view.element("para")) + ")";
    // Closing the window cancels the run, so its outcome always finds the window open.
    runningScript() =
        platform::runScript(code, expression, [&form](const platform::ScriptRunOutcome& outcome) {
            // Cleared before the open check, so a later run can start even when the outcome finds
            // the window closed.
            runningScript() = 0;
            if (!form.isOpen()) {
                return;
            }
            using Kind = platform::ScriptRunOutcome::Kind;
            switch (outcome.kind) {
                case Kind::value:
                    // A returned value is shown in a confirm layer; every other outcome is a
                    // toast.
                    confirmLayer(outcome.text, true);
                    break;
                case Kind::error:
                    showTips(outcome.text);
                    break;
                case Kind::timedOut:
                    showTips("代码执行超时");
                    break;
                case Kind::outOfMemory:
                    showTips("代码执行占用内存超出限制");
                    break;
                case Kind::failedToStart:
                    showTips("脚本引擎无法启动");
                    break;
            }
        });
}

FormSpec appFuncSpec() {
    FormSpec spec;
    spec.layout = "softAppFunc";
    spec.fields = {
        {.path = "data.id", .kind = FieldKind::held, .from = "appId"},
        {.element = "code",
         .path = "data.code",
         .from = "code",
         .check = bytesBetween(1, 2048, "请输入长度小于2048的函数代码.")},
        {.element = "num",
         .path = "data.codeCount",
         .kind = FieldKind::integer,
         .from = "codeCount",
         .check = numberBetween(1, 20, "请输入范围值 1-20 的函数调用次数")},
    };
    spec.modes = {{.name = "edit",
                   .title = "函数配置",
                   .operCaption = "编辑",
                   .api = "setAppFunc",
                   .loads = {{.api = "getAppInfo",
                              .fields =
                                  [](FormWindow& form, JsonDocument& request) {
                                      request.setInt("appId", form.opening().getInt("appId"));
                                      request.setInt("type", 4);
                                  },
                              .onLoaded =
                                  [](FormWindow& form, ViewReply& reply) {
                                      form.fillFrom(reply.doc, "data.");
                                      redrawMainWindow(true);
                                  },
                              .recordMembers = {"code", "codeCount"}}}}};
    spec.onOpened = [](FormWindow& form) {
        setUpEditor(form.view().element("code"));
        form.view().onClick({"run"}, [&form](kit::Handle) { runLocally(form); });
    };
    spec.onClosed = [](FormWindow&) {
        // std::exchange resets the stored id to 0 and passes the old id on to be cancelled.
        platform::cancelScriptRun(std::exchange(runningScript(), 0));
    };
    // The window stays open after a save, so the saved code can still be tested.
    spec.closeOnSave = false;
    return spec;
}

}  // namespace

FormWindow& appFuncWindow() {
    static FormWindow form(appFuncSpec());
    return form;
}

void openAppFuncWindow(std::string_view rowJson) {
    JsonDocument row;
    row.parse(rowJson);
    JsonDocument opening;
    opening.newDocument();
    opening.setInt("appId", row.getInt("appId"));
    // Only "appId" goes with the form; the code and count come from the service.
    appFuncWindow().open("edit", opening.toJson());
}

std::string localRunRefusal(std::string_view code, std::string_view functionName) {
    if (code.empty()) {
        return "代码为空!";
    }
    if (functionName.empty()) {
        return "函数名不能为空!";
    }
    // Spaces are removed first, e.g. "function add (a,b)" becomes "functionadd(a,b)", which
    // contains "add(".
    if (withoutSpaces(code).find(std::string(functionName) + "(") == std::string::npos) {
        return "函数名不存在!";
    }
    return {};
}

}  // namespace kd
