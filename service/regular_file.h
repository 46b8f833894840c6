#pragma once
// Reading a file the user named (dropped or picked) without surprises: only a regular file
// opens (a folder, a pipe or a device is refused before anything is read, and opening never
// waits for a pipe's writer), sizes are 64-bit, and reads fill the buffer unless the file ends.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kd {

class RegularFile final {
public:
    enum class OpenResult { opened, cannotOpen, notRegular };

    RegularFile() = default;
    ~RegularFile() { close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    OpenResult open(const std::string& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The size when it was opened.
    std::int64_t size() const { return m_size; }
    // Reads up to `length` bytes, fewer only at the end of the file; -1 on a read error.
    std::int64_t read(char* buffer, std::size_t length);

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};

}  // namespace kd
