#pragma once
// The MD5 of a file of any size, read in pieces so memory stays the same whatever its size.
// Only regular files are hashed: a folder, pipe or device is refused.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace kd {

struct FileMd5 {
    enum class Outcome { ok, cannotOpen, notRegular, readFailed, cancelled };
    Outcome outcome = Outcome::cannotOpen;
    std::string hex;  // 32 lower-case hex digits when ok
};

// Reads the file to its end; a set `cancel` stops it between two pieces.
FileMd5 md5OfFile(const std::string& path, const std::atomic<bool>* cancel = nullptr);

// Hashes on a service worker; `done` runs on the UI thread with the result. Without a worker
// `done` gets cannotOpen at once.
void md5OfFileOnWorker(std::string path, std::shared_ptr<const std::atomic<bool>> cancel,
                       std::function<void(const FileMd5&)> done);

}  // namespace kd
