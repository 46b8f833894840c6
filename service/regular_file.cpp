/*
 * Holds one read-only file descriptor, which open keeps only for a regular file, with the size
 * seen at open. close resets both. read loops until the buffer is full or the file ends.
 */
#include "service/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kd {

RegularFile::OpenResult RegularFile::open(const std::string& path) {
    // Any earlier descriptor is closed first, so reopening one object never leaks it.
    close();
    // Non-blocking, so a named pipe cannot hold the caller until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return OpenResult::cannotOpen;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return OpenResult::cannotOpen;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::notRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    m_size = static_cast<std::int64_t>(info.st_size);
    return OpenResult::opened;
}

void RegularFile::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
}

std::int64_t RegularFile::read(char* buffer, std::size_t length) {
    if (m_fd < 0) {
        return -1;
    }
    std::size_t filled = 0;
    while (filled < length) {
        const ssize_t n = ::read(m_fd, buffer + filled, length - filled);
        if (n < 0) {
            // A read cut short by a signal is retried; any other error gives -1.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // End of file: the count so far is returned, so a result below length means the file
        // ended.
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(filled);
}

}  // namespace kd
