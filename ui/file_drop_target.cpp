#include "ui/file_drop_target.h"

#include "platform/file_drop.h"

namespace kd {

void FileDropTarget::start(kit::Handle window, Callback callback) {
    stop();
    if (window == 0 || !kit::isLive(window)) {
        return;
    }
    m_token = platform::startFileDrop(kit::nativeWidget(window), std::move(callback));
}

void FileDropTarget::stop() {
    if (m_token != 0) {
        platform::stopFileDrop(m_token);
        m_token = 0;
    }
}

}  // namespace kd
