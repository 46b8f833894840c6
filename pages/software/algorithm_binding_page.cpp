/*
 * Lists the algorithm bindings of a software's interfaces, deletes them after two confirmations,
 * and downloads a binding's code into a local folder, then opens the file. The list page and the
 * add window are function-local statics built from specs on first use. Each time the add window
 * opens, its three combos are reset to a caption item, and one "getAppAlgoGroup" reply then fills
 * them. A successful save asks the list page to reload when idle. The download folder comes from
 * algorithmFolders, which returns the folders set by setAlgorithmFolders whenever that list is not
 * empty.
 */
#include "pages/software/algorithm_binding_page.h"

#include <utility>

#include "pages/software/software_combos.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "service/algorithm_code_file.h"
#include "service/codecs.h"
#include "ui/combo_helpers.h"
#include "ui/toasts.h"

namespace kd {
namespace {

// Shared by the toolbar's batch button (handle 0) and each row's delete button; each row sends its
// id, appId and inletId once both questions are confirmed.
const RowAction kDeleteBindings{
    .api = "delAppAlgoList",
    .fieldSpec = "id appId inletId",
    .questions = {"确定删除算法?删除后将不可恢复!!", "删除后不可恢复,请再次确认!!!"}};

// Empty unless a caller has set folders; while empty, algorithmFolders builds the real ones.
std::vector<std::string>& folderOverride() {
    static std::vector<std::string> folders;
    return folders;
}

// The code as the developer reads it: the file the service named, opened by the desktop's
// program for text files.
void saveAndOpenCode(const ViewReply& reply) {
    // Filled by saveAlgorithmCode with the written file's path, and used only after both failure
    // cases have returned.
    std::string path;
    const AlgorithmSave saved =
        saveAlgorithmCode(firstWritableFolder(algorithmFolders()), reply.doc.getText("name"),
                          utf8ToGbk(reply.doc.getText("data")), path);
    if (saved == AlgorithmSave::badName) {
        showTips("算法文件名无效,未保存.");
        return;
    }
    if (saved == AlgorithmSave::notSaved) {
        showTips("算法文件保存失败.");
        return;
    }
    platform::openFile(path);
    showTips(reply.message());
}

void downloadCode(ListView& list, kit::Handle button) {
    // An id of 0 means no binding can be asked for, so a toast is shown and nothing is sent.
    const std::int64_t bindingId = list.cellIntOrZero(button, "id");
    if (bindingId == 0) {
        showTips("请求算法不存在.");
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("algoid", bindingId);
    // Only an ok reply goes on to save and open the file.
    list.view().send("getAppAlgoCode", request, [](ViewReply& reply) {
        if (reply.ok) {
            saveAndOpenCode(reply);
        }
    });
}

ListSpec algorithmBindingSpec() {
    ListSpec spec;
    spec.layout = "apiAlgoSlist";
    spec.api = "getAppAlgoList";
    spec.infoColumns = "id appId appName inletId inletName algoName sign createdTime code dele";
    spec.copyColumns = "2 3 4 5 6";
    spec.eventColumns = "101-code 102-dele";
    spec.reloadButtons = {"search", "new"};
    spec.fields = putSoftwareFilter;
    spec.toolbar = {
        {"add", [](ListView&, kit::Handle) { algorithmBindingAddWindow().open("add"); }},
        {"delSet", [](ListView& list, kit::Handle) { list.runRowAction(kDeleteBindings, 0); }},
    };
    spec.rowButtons = {
        {"下载算法", downloadCode},
        {"删除",
         [](ListView& list, kit::Handle button) { list.runRowAction(kDeleteBindings, button); }},
    };
    // Once the list is built, its software filter combo is filled from allSoftwareKept.
    spec.onBuilt = [](ListView& list) { allSoftwareKept().fill(list.view()); };
    return spec;
}

// The three choices of the add window, each after its first item, from one reply.
void fillChoices(FormWindow& form, const ViewReply& reply) {
    for (const char* name : {"software", "inlet", "algo"}) {
        const kit::Handle combo = form.view().element(name);
        const int count = reply.doc.count(name);
        for (int i = 0; i < count; ++i) {
            // Item i is read from "<name>[i].name" and "<name>[i].id", e.g. "inlet[2].name", and
            // is appended after the caption item that onOpened put first.
            const std::string base = std::string(name) + "[" + std::to_string(i) + "].";
            comboAddItem(combo, reply.doc.getText(base + "name"), reply.doc.getInt64(base + "id"));
        }
    }
}

FormSpec addWindowSpec() {
    FormSpec spec;
    spec.layout = "apiAlgoSlistForm";
    spec.fields = {
        {.element = "software",
         .path = "data.appid",
         .kind = FieldKind::comboId,
         .check = idChosen("请选择软件.")},
        // 0: every interface.
        {.element = "inlet", .path = "data.inletid", .kind = FieldKind::comboId},
        {.element = "algo",
         .path = "data.algoid",
         .kind = FieldKind::comboId,
         .check = idChosen("请选择平台语言.")},
    };
    spec.modes = {{.name = "add",
                   .api = "addAppAlgoList",
                   .loads = {{.api = "getAppAlgoGroup", .onLoaded = fillChoices}},
                   .unsureNotice = "算法绑定可能已经添加,请到\"接口算法\"中查看,勿重复添加."}};
    // Every open clears the three combos and puts back a caption item with id 0. The checks on
    // "software" and "algo" then reject an unchanged choice, while 0 for "inlet" stands for every
    // interface.
    spec.onOpened = [](FormWindow& form) {
        for (const auto& [name, caption] :
             {std::pair{"software", "请选择软件"}, std::pair{"inlet", "全局有效"},
              std::pair{"algo", "请选择平台语言"}}) {
            const kit::Handle combo = form.view().element(name);
            comboClear(combo);
            comboAddItem(combo, caption, 0);
        }
    };
    // Reloads the binding list when idle, so a new binding appears without the user searching
    // again.
    spec.onSaved = [](FormWindow&, ViewReply&) { algorithmBindingPage().reloadWhenIdle(); };
    return spec;
}

}  // namespace

ListPage& algorithmBindingPage() {
    static ListPage page(algorithmBindingSpec());
    return page;
}

FormWindow& algorithmBindingAddWindow() {
    static FormWindow window(addWindowSpec());
    return window;
}

std::vector<std::string> algorithmFolders() {
    // A non-empty override replaces both real folders.
    if (!folderOverride().empty()) {
        return folderOverride();
    }
    const std::string folder(kAlgorithmFolderName);
    // The program's folder comes first and the user data folder second; firstWritableFolder picks
    // from this list, as saveAndOpenCode uses it.
    return {platform::programFolder() + "/" + folder, platform::userDataFolder() + "/" + folder};
}

void setAlgorithmFolders(std::vector<std::string> folders) {
    folderOverride() = std::move(folders);
}

}  // namespace kd
