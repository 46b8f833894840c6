#pragma once
// Files dropped on a window: one hook per window; the latest started target on a window
// receives the drops, each local file's full path in the order dropped.

#include <cstdint>
#include <functional>
#include <string>

namespace kd::platform {

using DropCallback = std::function<void(const std::string& path)>;

// window: the window's widget as the kit hands it out. Returns a token for stopFileDrop, or 0
// when there is no window.
std::uint64_t startFileDrop(void* window, DropCallback callback);
void stopFileDrop(std::uint64_t token);  // unknown or 0: nothing

}  // namespace kd::platform
