/*
 * Uploads a version's update file in two stages. uploadVersionFile checks the chosen file's
 * extension and size and asks the upload channel for a ticket. startChunkLoop then runs the chunk
 * upload, whose codes move the progress bar and finally set the file label. UploadState is shared
 * by these steps and by stopVersionUpload. Replies pass through forThisOpening, so they reach only
 * the form opening that started them.
 */
#include "pages/software/version_upload.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "pages/family/form_window.h"
#include "platform/system_info.h"
#include "service/app_settings.h"
#include "service/chunk_upload.h"
#include "service/text_checks.h"
#include "service/upload_channel.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"
#include "ui/toasts.h"

namespace kd {

namespace {

constexpr const char* kClientFailure = "当前客户端请求异常.";
constexpr const char* kUploadTooLargeText = "选择的文件过大,更新文件须小于2GB.";

// State shared by the ticket request, the chunk loop and stopVersionUpload; it holds the latest
// upload only.
struct UploadState {
    std::string filePath;
    std::string storedName;  // the ticket's "file": the label shows it after a success
    std::shared_ptr<std::atomic<bool>> cancel;
};
UploadState& upload() {
    static UploadState state;
    return state;
}

// The file name as the ticket announces it: every half-width and full-width space removed.
std::string announcedName(const std::string& path) {
    return withoutSpaces(fileNameOfPath(path, true));
}

// Only these four extensions pass, compared as exact strings.
bool isArchive(const std::string& path) {
    const std::string extension = fileExtension(path);
    return extension == ".zip" || extension == ".rar" || extension == ".7z" || extension == ".apk";
}

// Codes from 1 to 199 are bar widths: code 57 sets the "speed" bar to width 57, and code 1 also
// shows the "load" panel. Any other code ends the upload: done shows the stored name, and anything
// else shows "上传失败" and hides the panel.
void showProgress(const ViewSlot& view, int code) {
    const kit::Handle load = view.element("load");
    const kit::Handle speed = view.element("speed");
    if (code > 0 && code < 200) {
        if (code == 1) {
            kit::setSize(speed, 1, -1);
            kit::redraw(speed);
            kit::show(load, true);
            redrawMainWindow(true);
        }
        kit::setSize(speed, code, -1);
        kit::redraw(speed);
        return;
    }
    view.setText("file", code == upload_code::done ? upload().storedName : "上传失败");
    kit::show(load, false);
    redrawMainWindow(true);
}

void startChunkLoop(FormWindow& form, const std::string& url, const std::string& info) {
    // The ticket request's layer has already closed, so the chunk loop opens its own; without a
    // ticket nothing is uploaded.
    const std::optional<LoadingTicket> ticket = openLoading();
    if (!ticket) {
        return;
    }
    // A fresh flag for each loop, stored so stopVersionUpload reaches the loop now running.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    upload().cancel = cancel;
    const auto onForm = form.view().forThisOpening(
        [&form](std::string code) { showProgress(form.view(), std::stoi(code)); });
    const ChunkUploadJob job{url, info, upload().filePath, appSettings().apiBaseUrl};
    const bool started = startChunkUpload(job, cancel, [ticket = *ticket, onForm](int code) {
        // Only the done code or a negative code ends the loop and closes its layer; progress codes
        // leave it open.
        if (code == upload_code::done || code < 0) {
            closeLoading(ticket);
        }
        onForm(std::to_string(code));
    });
    // If the worker could not start, no code will arrive, so the layer is closed here.
    if (!started) {
        closeLoading(*ticket);
        showTips(kClientFailure);
    }
}

}  // namespace

void uploadVersionFile(FormWindow& form) {
    const std::string path = openFileDialog(mainWindow(), platform::desktopFolder(),
                                            "选择文件 - 仅支持zip|rar|7z|apk格式",
                                            "所有文件(*.*)|*.zip;*.rar;*.7z;*.apk");
    if (path.empty()) {
        return;
    }
    // The path is stored before the checks, and startChunkLoop reads it from the shared state.
    upload().filePath = path;
    if (!isArchive(path)) {
        showTips("选择的文件中包含不支持的格式.");
        return;
    }
    // The service counts the length in 32 signed bits: refused before a ticket is asked for.
    std::error_code error;
    // If the size cannot be read, the error skips this check and the file goes on to the ticket
    // request.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > static_cast<std::uintmax_t>(kUploadMostBytes)) {
        showTips(kUploadTooLargeText);
        return;
    }
    const std::optional<LoadingTicket> ticket = openLoading();
    if (!ticket) {
        return;
    }
    JsonDocument handoff;
    handoff.newDocument();
    handoff.setText("api", "autherAppVersionUpload");
    handoff.setText("user", session().userName);
    handoff.setText(appSettings().tokenKey, session().token);
    handoff.setInt("appId", form.opening().getInt("appId"));
    handoff.setInt("verId", form.opening().getInt("verId"));
    handoff.setText("upfile", announcedName(path));
    const auto onForm = form.view().forThisOpening([&form](ApiReply replyRead) {
        ViewReply reply;
        if (!readViewReply(std::move(replyRead), reply, FailureToast::shown)) {
            return;
        }
        if (!reply.ok) {
            showTips(reply.message());
            return;
        }
        upload().storedName = reply.doc.getText("data.file");
        startChunkLoop(form, reply.doc.getText("data.url"), reply.doc.getText("data.info"));
    });
    // The channel's layer closes before the reply is handled, so startChunkLoop can open its own.
    callUploadChannel(handoff.toJson(), [ticket = *ticket, onForm](ApiReply reply) {
        closeLoading(ticket);
        onForm(std::move(reply));
    });
}

// Only the latest loop's flag is raised; without an earlier loop this does nothing.
void stopVersionUpload() {
    if (upload().cancel) {
        upload().cancel->store(true);
    }
}

}  // namespace kd
