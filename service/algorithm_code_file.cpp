#include "service/algorithm_code_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kd {
namespace {

bool isForbiddenByte(unsigned char c) {
    if (c < 0x20 || c == 0x7F) {
        return true;
    }
    switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

// U+0080..U+009F in UTF-8: C2 80 .. C2 9F.
bool isC1Control(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xC2 &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any letter case: names a Windows machine that
// reads the folder would take for a device.
bool isDeviceName(std::string_view name) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string folded;
    for (char c : name) {
        folded += upper(c);
    }
    if (folded == "CON" || folded == "PRN" || folded == "AUX" || folded == "NUL") {
        return true;
    }
    return folded.size() == 4 && (folded.starts_with("COM") || folded.starts_with("LPT")) &&
           folded[3] >= '1' && folded[3] <= '9';
}

}  // namespace

std::string algorithmFileName(std::string_view name) {
    std::string cleaned;
    cleaned.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isC1Control(name, i)) {
            cleaned += '_';
            ++i;
        } else if (isForbiddenByte(static_cast<unsigned char>(name[i]))) {
            cleaned += '_';
        } else {
            cleaned += name[i];
        }
    }
    const std::size_t first = cleaned.find_first_not_of(" .");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = cleaned.find_last_not_of(" .");
    const std::string stem = cleaned.substr(first, last - first + 1);
    return (isDeviceName(stem) ? "_" + stem : stem) + ".txt";
}

std::string firstWritableFolder(const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0) {
            return folder;
        }
    }
    return {};
}

AlgorithmSave saveAlgorithmCode(const std::string& folder, std::string_view name,
                                std::string_view bytes, std::string& path) {
    namespace fs = std::filesystem;
    const std::string fileName = algorithmFileName(name);
    if (fileName.empty()) {
        return AlgorithmSave::badName;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path dir = fs::canonical(folder, ec);
    if (ec) {
        return AlgorithmSave::notSaved;
    }
    // The cleaned name holds no separator; the check stands guard over that promise.
    const fs::path target = (dir / fileName).lexically_normal();
    if (target.parent_path() != dir || target.filename() != fileName) {
        return AlgorithmSave::badName;
    }

    // Written beside the target under a fresh name (never an existing file or link) and moved
    // over it: a link in the target's place is replaced, not followed, and a failed write leaves
    // the old file whole.
    std::string temporary = (dir / ("." + fileName + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return AlgorithmSave::notSaved;
    }
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return AlgorithmSave::notSaved;
    }
    path = target.string();
    return AlgorithmSave::saved;
}

}  // namespace kd
