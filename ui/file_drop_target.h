#pragma once
// Lets files be dropped on a window; each dropped file's full path goes to the callback.

#include <cstdint>
#include <functional>
#include <string>

#include "kit/kit.h"

namespace kd {

class FileDropTarget final {
public:
    using Callback = std::function<void(const std::string& path)>;

    FileDropTarget() = default;
    FileDropTarget(const FileDropTarget&) = delete;
    FileDropTarget& operator=(const FileDropTarget&) = delete;
    ~FileDropTarget() { stop(); }

    // Begins accepting drops on the window (a started target is stopped first).
    void start(kit::Handle window, Callback callback);
    void stop();
    bool isStarted() const { return m_token != 0; }

private:
    std::uint64_t m_token = 0;
};

}  // namespace kd
