/*
 * Keeps the main window handle in a function-local static and wraps kit calls for pages: name
 * lookup, loading a layout from the configured views folder, and edit and button texts. The
 * wrappers first check that a handle is live, so a stale or zero handle gives an empty text, false
 * or no action.
 */
#include "ui/element_basics.h"

#include <filesystem>
#include <system_error>

#include "service/app_settings.h"
#include "ui/toasts.h"

namespace kd {
namespace {

kit::Handle& mainWindowHandle() {
    static kit::Handle handle = 0;
    return handle;
}

}  // namespace

kit::Handle mainWindow() {
    return mainWindowHandle();
}

void setMainWindow(kit::Handle window) {
    mainWindowHandle() = window;
}

void redrawMainWindow(bool relayout) {
    const kit::Handle window = mainWindow();
    if (!kit::isLive(window)) {
        return;
    }
    if (relayout) {
        kit::adjustLayout(window);
    }
    kit::redraw(window);
}

kit::Handle elementByName(std::string_view path) {
    return kit::byName(path);
}

bool loadView(kit::Handle parent, kit::Handle& out, std::string_view fileName) {
    if (parent == 0) {
        showTips("未匹配到父对象", TipsKind::Error, true);
        return false;
    }
    // Plain concatenation: viewsDir must already end with a path separator for the file to be
    // looked up inside it.
    const std::string path = appSettings().viewsDir + std::string(fileName);
    if (!fileExists(path)) {
        showTips("未找到到欲载入的视图.", TipsKind::Error, true);
        return false;
    }
    // kNoParent reaches the kit as parent 0; out is written even when the load fails, and is then
    // 0.
    out = kit::loadLayout(path, parent == kNoParent ? 0 : parent);
    if (out == 0) {
        showTips("视图载入失败.", TipsKind::Error, true);
        return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    // The error_code form keeps exists from throwing; a check that fails reads as a missing file.
    return !path.empty() && std::filesystem::exists(path, ec);
}

bool setEditText(kit::Handle edit, std::string_view text) {
    if (edit == 0 || !kit::isLive(edit)) {
        return false;
    }
    kit::setText(edit, text);
    kit::redraw(edit);
    return true;
}

std::string getEditText(kit::Handle edit) {
    if (edit == 0 || !kit::isLive(edit)) {
        return {};
    }
    return kit::text(edit);
}

std::string buttonText(kit::Handle element) {
    if (!kit::isLive(element)) {
        return {};
    }
    return kit::text(element);
}

void showElement(kit::Handle element, bool show) {
    if (kit::isLive(element)) {
        kit::show(element, show);
    }
}

}  // namespace kd
