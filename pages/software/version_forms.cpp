/*
 * Builds the three version forms (update, edit, add) from one FormSpec, each a separate static
 * window, plus the loader that fetches a version before opening the update or edit form. Update
 * mode shows its own panel and wires the upload button. Edit and add fill the state combo and
 * start a DroppedFileMd5 that writes a dropped file's md5 into the form. Closing stops that drop
 * target, or for update the upload, and a save in any form asks the version window to reload when
 * idle.
 */
#include "pages/software/version_forms.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/software/version_upload.h"
#include "pages/software/version_window.h"
#include "service/file_md5.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/file_drop_target.h"
#include "ui/layers.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// Hashes each file dropped while its form is open, one worker at a time per drop, under the
// loading layer; the last file of a drop wins, and a result for a form that has closed (or was
// opened again) is dropped. Whatever happens, the loading layer it opened closes.
class DroppedFileMd5 final {
public:
    // Binds the drops to this opening and bumps the generation, so a hash still running from an
    // earlier opening is ignored when it returns.
    void start(FormWindow& form) {
        m_form = &form;
        ++m_generation;
        m_target.start(mainWindow(), [this](const std::string& path) { onDropped(path); });
    }
    // Stops taking drops, bumps the generation and raises the current cancel flag. A result that
    // still arrives only lowers the pending count and may close the loading layer; it is never
    // shown.
    void stop() {
        m_target.stop();
        ++m_generation;
        if (m_cancel) {
            m_cancel->store(true);
        }
    }

private:
    void onDropped(const std::string& path) {
        // A drop with no path, or one that arrives while no form is open, is ignored.
        if (path.empty() || m_form == nullptr || !m_form->isOpen()) {
            return;
        }
        if (m_cancel) {
            m_cancel->store(true);  // an earlier file of this drop is no longer wanted
        }
        // Each file gets its own flag, so cancelling the previous file never touches the new one.
        m_cancel = std::make_shared<std::atomic<bool>>(false);
        // Example: a file hashing under generation 3 is overtaken by a second drop taking 4; when
        // the first completes, 3 differs from 4 and its result is not shown.
        const std::uint64_t generation = ++m_generation;
        // Only the first hash in flight opens the layer, and later ones share it. If openLoading
        // gives no ticket, m_ticket stays empty and completions close nothing.
        if (m_pending++ == 0) {
            m_ticket = openLoading();  // another request's layer: that one stays its owner's
        }
        md5OfFileOnWorker(path, m_cancel, [this, generation](const FileMd5& result) {
            // Every completion counts down, including cancelled and stale ones, so the layer
            // closes with the last hash in flight.
            if (--m_pending == 0 && m_ticket) {
                closeLoading(*m_ticket);
                m_ticket.reset();
            }
            if (generation == m_generation && m_form->isOpen()) {
                show(result);
            }
        });
    }

    // A cancelled hash shows nothing, since a newer drop or the form's closing caused it.
    void show(const FileMd5& result) const {
        switch (result.outcome) {
            case FileMd5::Outcome::ok:
                setEditText(m_form->view().element("md5"), result.hex);
                break;
            case FileMd5::Outcome::notRegular:
                showTips("拖入的不是文件,无法计算md5.");
                break;
            case FileMd5::Outcome::cannotOpen:
            case FileMd5::Outcome::readFailed:
                showTips("文件读取失败,无法计算md5.");
                break;
            case FileMd5::Outcome::cancelled:
                break;
        }
    }

    // The form passed to the latest start, read by onDropped and the completions.
    FormWindow* m_form = nullptr;
    FileDropTarget m_target;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::uint64_t m_generation = 0;
    // Hashes started and not yet completed; the loading layer stays open while this is above 0.
    int m_pending = 0;
    std::optional<LoadingTicket> m_ticket;
};

DroppedFileMd5& editDrops() {
    static DroppedFileMd5 drops;
    return drops;
}
DroppedFileMd5& addDrops() {
    static DroppedFileMd5 drops;
    return drops;
}
// Edit and add each have their own drop target; update gets nullptr, which onClosed takes as the
// cue to stop the upload instead.
DroppedFileMd5* dropsOf(const FormWindow& form) {
    if (form.mode() == "edit") {
        return &editDrops();
    }
    if (form.mode() == "add") {
        return &addDrops();
    }
    return nullptr;
}

FormSpec versionFormSpec() {
    // Mode lists reused by the fields' .modes below.
    const std::vector<std::string> update{"update"};
    const std::vector<std::string> edit{"edit"};
    const std::vector<std::string> add{"add"};
    const std::vector<std::string> editAdd{"edit", "add"};
    const std::vector<std::string> updateEdit{"update", "edit"};
    FormSpec spec;
    spec.layout = "softAppVersionForm";
    // "data.version" has three entries: a held text from the opening in update, a read-only edit
    // filled from the opening in edit, and a free edit with no source in add.
    spec.fields = {
        {.path = "data.appid", .kind = FieldKind::held, .from = "appId"},
        {.path = "data.verid", .kind = FieldKind::held, .from = "verId", .modes = updateEdit},
        {.path = "data.version", .kind = FieldKind::heldText, .from = "version", .modes = update},
        {.element = "version",
         .path = "data.version",
         .from = "version",
         .check = bytesBetween(1, 20, "请输入长度小于20的版本号码."),
         .modes = edit,
         .readOnly = true},
        {.element = "version",
         .path = "data.version",
         .check = bytesBetween(1, 20, "请输入长度小于20的版本号码."),
         .modes = add},
        {.element = "update",
         .path = "data.upstate",
         .kind = FieldKind::radioGroup,
         .from = "upstate",
         .modes = update},
        {.element = "target",
         .path = "data.target",
         .from = "target",
         .check = bytesBetween(0, 20, "请输入长度小于20的目标版本."),
         .modes = update},
        {.element = "md5",
         .path = "data.md5",
         .from = "md5",
         .check = bytesBetween(0, 32, "请输入长度小于32的版本md5."),
         .modes = editAdd},
        {.element = "state",
         .path = "data.state",
         .kind = FieldKind::comboId,
         .from = "state",
         .modes = editAdd},
        {.element = "data",
         .path = "data.data",
         .kind = FieldKind::multiLine,
         .from = "data",
         .check = bytesBetween(0, 500, "请输入长度小于500的版本数据."),
         .modes = editAdd},
        {.element = "updateUrl",
         .path = "data.upUrl",
         .from = "upurl",
         .check = bytesBetween(0, 256, "请输入长度小于256的更新地址.")},
        {.element = "updateLog",
         .path = "data.upLog",
         .kind = FieldKind::multiLine,
         .from = "uplog",
         .check = bytesBetween(0, 500, "请输入长度小于500的更新内容.")},
    };
    spec.modes = {
        {.name = "update", .title = "更新设置", .operCaption = "修改", .api = "setAppVersionUp"},
        {.name = "edit", .title = "编辑版本", .operCaption = "修改", .api = "setAppVersionList"},
        {.name = "add",
         .title = "添加版本",
         .operCaption = "添加",
         .api = "addAppVersionList",
         .unsureNotice = "版本可能已经添加,请到\"版本列表\"中查看,勿重复添加."},
    };
    spec.onOpened = [](FormWindow& form) {
        const ViewSlot& view = form.view();
        // Update swaps the panels and shows "未上传" when the opening has no upFile. It returns
        // early, so the state combo, scroll bars and drop target are set up only for edit and add.
        if (form.mode() == "update") {
            kit::show(view.element("panelVersion"), false);
            kit::show(view.element("panelUpdate"), true);
            const std::string file = form.opening().getText("upFile");
            view.setText("file", file.empty() ? "未上传" : file);
            view.onClick({"upload"}, [&form](kit::Handle) { uploadVersionFile(form); });
            redrawMainWindow(true);
            return;
        }
        const kit::Handle state = view.element("state");
        // Each item's id is its index in kVersionStates, so the state code read from the service
        // selects the item at that position.
        for (std::size_t id = 0; id < std::size(kVersionStates); ++id) {
            comboAddItem(state, kVersionStates[id], static_cast<std::int64_t>(id));
        }
        // Filled before the items existed: select now.
        if (form.opening().exists("state")) {
            comboSelectCode(state, form.opening().getInt64("state"));
        }
        styleScrollBars(view.element("data"));
        styleScrollBars(view.element("updateLog"));
        // Update returned above, so the mode here is edit or add and dropsOf gives a target.
        dropsOf(form)->start(form);
    };
    spec.onClosed = [](FormWindow& form) {
        if (DroppedFileMd5* drops = dropsOf(form)) {
            drops->stop();
        } else {
            stopVersionUpload();
        }
    };
    spec.onSaved = [](FormWindow&, ViewReply&) { versionWindow().reloadWhenIdle(); };
    return spec;
}

void loadVersion(std::int32_t verId, int type) {
    // A verId of 0 shows a tip and sends no request.
    if (verId == 0) {
        showTips("错误的版本id.");
        return;
    }
    // The app comes from the version window's context, the software whose versions are listed.
    const std::int32_t appId = versionWindow().context().getInt("appId");
    JsonDocument request = sessionRequest();
    request.setInt("appid", appId);
    request.setInt("verid", verId);
    request.setInt("type", type);
    // Type 1 opens the update form in "update" mode; any other type opens the edit form in "edit"
    // mode.
    FormWindow& form = type == 1 ? versionUpdateForm() : versionEditForm();
    // Three members are shared and three depend on the type; for type 2 the list is version,
    // upurl, uplog, state, md5, data.
    std::vector<std::string> members = {"version", "upurl", "uplog"};
    if (type == 1) {
        members.insert(members.end(), {"upstate", "target", "upFile"});
    } else {
        members.insert(members.end(), {"state", "md5", "data"});
    }
    form.openAfterFetch(
        versionWindow().view(), type == 1 ? "update" : "edit", "getAppVersionInfo", request,
        std::move(members), [appId, verId, type](ViewReply& reply) {
            const JsonDocument& data = reply.doc;
            JsonDocument opening;
            opening.newDocument();
            opening.setInt("appId", appId);
            // An id that is no id stays as it came: the save refuses it.
            if (!data.exists("data.id")) {
                opening.setInt("verId", verId);
            } else if (const auto id = readId(data, "data.id")) {
                opening.setInt64("verId", *id);
            } else {
                opening.setText("verId", data.getText("data.id"));
            }
            opening.setText("version", readText(data, "data.version"));
            if (type == 1) {
                opening.setInt("upstate", data.getInt("data.upstate"));
                for (const char* key : {"target", "upurl", "upFile", "uplog"}) {
                    // Each key is read from "data." plus the key, e.g. "data.target", and stored
                    // under the bare key the form's "from" uses.
                    opening.setText(key, readText(data, std::string("data.") + key));
                }
            } else {
                opening.setInt("state", data.getInt("data.state"));
                for (const char* key : {"md5", "data", "upurl", "uplog"}) {
                    opening.setText(key, readText(data, std::string("data.") + key));
                }
            }
            return opening.toJson();
        });
}

}  // namespace

void loadVersionUpdateData(std::int32_t verId) {
    // Type 1 selects the update form and its members.
    loadVersion(verId, 1);
}

void loadVersionEditData(std::int32_t verId) {
    // Type 2 selects the edit form and its members.
    loadVersion(verId, 2);
}

// The add form is opened with only the appId; it has no verId because its fields list none for
// add.
void openVersionAddWindow(std::int32_t appId) {
    JsonDocument opening;
    opening.newDocument();
    opening.setInt("appId", appId);
    versionAddForm().open("add", opening.toJson());
}

// Three separate statics of one spec, so forms of different kinds can be open at the same time.
FormWindow& versionUpdateForm() {
    static FormWindow form(versionFormSpec());
    return form;
}
FormWindow& versionEditForm() {
    static FormWindow form(versionFormSpec());
    return form;
}
FormWindow& versionAddForm() {
    static FormWindow form(versionFormSpec());
    return form;
}

}  // namespace kd
