#include "ui/file_drop_target.h"

#include "kit/guard.h"
#include "platform/file_drop.h"

namespace kd {

void FileDropTarget::start(kit::Handle window, Callback callback) {
    stop();
    if (window == 0 || !kit::isLive(window)) {
        return;
    }
    // A drop comes from the window system, not through the kit's events: the same guard keeps
    // a callback that throws from ending the console.
    m_token = platform::startFileDrop(
        kit::nativeWidget(window), [callback = std::move(callback)](const std::string& path) {
            kit::runGuarded("a file drop", [&callback, &path] { callback(path); });
        });
}

void FileDropTarget::stop() {
    if (m_token != 0) {
        platform::stopFileDrop(m_token);
        m_token = 0;
    }
}

}  // namespace kd
