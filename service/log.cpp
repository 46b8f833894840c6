#include "service/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kd {

namespace {

constexpr std::size_t kBacklog = 1000;       // queued lines; more are dropped
constexpr std::size_t kLongestText = 4000;   // bytes of one line's text
constexpr std::size_t kShortestHexRun = 32;  // an MD5 sign, a data block, a sign input

// Names whose values never reach the log, compared without case.
constexpr std::array<std::string_view, 12> kSecretNames = {
    "pwd",    "pwds",          "password", "token",   "sign",         "data",
    "secret", "signingsecret", "devpwd",   "userkey", "legacypwdkey", "legacypwdxor"};

std::string stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text.data() + n, text.size() - n, ".%03d", static_cast<int>(millis));
    return text.data();
}

// The log file: touched only by the log's thread once set (the setting itself is taken under
// the state's lock).
class LogFile final {
public:
    // Opens the file at once: a user finds it from the start.
    void reset(std::string path, std::uintmax_t maxBytes) {
        close();
        m_path = std::move(path);
        m_maxBytes = maxBytes;
        m_failed = !m_path.empty() && !open();
    }

    // The line for the terminal when the file was refused since the last call; else empty.
    std::string takeRefusal() { return std::exchange(m_refusal, {}); }

    void write(const std::string& line) {
        if (m_path.empty() || m_failed) {
            return;
        }
        const std::size_t bytes = line.size() + 1;
        if (m_fd >= 0 && m_size > 0 && m_size + bytes > m_maxBytes) {
            close();
            std::error_code error;
            std::filesystem::rename(m_path, m_path + ".1", error);
        }
        if (m_fd < 0 && !open()) {
            m_failed = true;
            return;
        }
        std::string out = line;
        out += '\n';
        const char* at = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                close();
                m_failed = true;
                return;
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        m_size += out.size();
    }

private:
    bool open() {
        const std::filesystem::path file(m_path);
        int folder = AT_FDCWD;
        if (file.has_parent_path()) {
            // Each folder made here is its owner's alone.
            std::error_code error;
            std::filesystem::path made;
            for (const auto& part : file.parent_path()) {
                made /= part;
                if (!std::filesystem::exists(made, error) && ::mkdir(made.c_str(), S_IRWXU) != 0 &&
                    errno != EEXIST) {
                    return refuse(made, errno);
                }
            }
            // The folder that holds the log is its owner's alone too, whatever it was before;
            // the file is opened inside the very folder changed here.
            folder =
                ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (folder < 0) {
                return refuse(file.parent_path(), errno);
            }
            if (::fchmod(folder, S_IRWXU) != 0) {
                const int reason = errno;
                ::close(folder);
                return refuse({}, reason);
            }
        }
        m_fd = ::openat(folder, file.filename().c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        const int openError = errno;
        if (folder != AT_FDCWD) {
            ::close(folder);
        }
        if (m_fd < 0) {
            return refuse(file, openError);
        }
        // A file that was there before keeps no wider mode (nor does it carry one into ".1").
        if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
            const int reason = errno;
            close();
            return refuse({}, reason);
        }
        struct stat info {};
        m_size = ::fstat(m_fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
        return true;
    }

    void close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // Why the file is left out, told once, on the terminal only. Links are never followed
    // (someone else could point the log at any file of the user's): a path that failed (empty:
    // none to look at) and is a link is refused as one. Always false.
    bool refuse(const std::filesystem::path& failed, int reason) {
        struct stat info {};
        const bool link =
            !failed.empty() && ::lstat(failed.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        m_refusal = stamp() + " log: the log file " + m_path + " is not written: " +
                    (link ? std::string("its path is a symbolic link")
                          : std::generic_category().message(reason));
        return false;
    }

    std::string m_path;
    std::uintmax_t m_maxBytes = 0;
    std::uintmax_t m_size = 0;
    int m_fd = -1;
    bool m_failed = false;
    std::string m_refusal;
};

// Kept for the whole run, never destroyed: workers may log while main's statics go.
struct LogState {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<std::string> queue;
    std::size_t dropped = 0;
    std::uint64_t queued = 0;  // lines ever queued
    std::uint64_t done = 0;    // lines ever handed to the sink (or given up)
    bool writerStarted = false;
    LogSink sink;
    std::vector<std::string> forbidden;
    // A file set by setLogFile, taken over by the writer at its next round.
    bool fileChanged = false;
    std::string filePath;
    std::uintmax_t fileMaxBytes = 0;
};

LogState& state() {
    static auto* shared = new LogState();
    return *shared;
}

void writeToStandardError(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The sink, or standard error without one.
void toTerminal(const LogSink& sink, const std::string& line) {
    if (sink) {
        sink(line);
    } else {
        writeToStandardError(line);
    }
}

void writerLoop() {
    LogState& s = state();
    LogFile file;
    std::unique_lock lock(s.mutex);
    while (true) {
        s.wake.wait(lock, [&s] { return !s.queue.empty() || s.dropped > 0 || s.fileChanged; });
        std::deque<std::string> lines;
        lines.swap(s.queue);
        if (s.dropped > 0) {
            lines.push_back("log: " + std::to_string(s.dropped) + " lines dropped");
            s.dropped = 0;
        }
        const bool fileChanged = std::exchange(s.fileChanged, false);
        const std::string filePath = s.filePath;
        const std::uintmax_t fileMaxBytes = s.fileMaxBytes;
        const LogSink sink = s.sink;
        lock.unlock();
        // What the file refuses goes to the terminal alone, never through the file.
        const auto tellRefusal = [&file, &sink] {
            try {
                if (const std::string refusal = file.takeRefusal(); !refusal.empty()) {
                    toTerminal(sink, refusal);
                }
            } catch (...) {
                // As any line of a failing sink.
            }
        };
        if (fileChanged) {
            file.reset(filePath, fileMaxBytes);
            tellRefusal();
        }
        for (const std::string& line : lines) {
            try {
                toTerminal(sink, line);
                file.write(line);
            } catch (...) {
                // A failing sink loses its line, never the program.
            }
            tellRefusal();
        }
        lock.lock();
        s.done += lines.size() + (fileChanged ? 1 : 0);
        s.written.notify_all();
    }
}

// Under the state's lock.
void startWriter(LogState& s) {
    if (s.writerStarted) {
        return;
    }
    try {
        std::thread(writerLoop).detach();
        s.writerStarted = true;
    } catch (const std::system_error&) {
        // Without a thread the line waits for the next try.
    }
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isSecretName(std::string_view name) {
    return std::any_of(kSecretNames.begin(), kSecretNames.end(), [name](std::string_view secret) {
        return name.size() == secret.size() &&
               std::equal(name.begin(), name.end(), secret.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    });
}

// Where a value that starts at `at` ends: a quoted text at its closing quote (escapes skipped),
// an object or array at its closing bracket, anything else at the next separator.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    const char first = text[at];
    if (first == '"' || first == '\'') {
        std::size_t i = at + 1;
        while (i < text.size() && text[i] != first) {
            i += text[i] == '\\' ? 2 : 1;
        }
        return std::min(i + 1, text.size());
    }
    if (first == '{' || first == '[') {
        int depth = 0;
        char quote = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (quote != 0) {
                if (c == '\\') {
                    ++i;
                } else if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    std::size_t i = at;
    while (i < text.size() && std::string_view(",;&}] \t\r\n").find(text[i]) == std::string::npos) {
        ++i;
    }
    return i;
}

// "name": value, 'name': value and name=value with a secret name lose their value.
std::string maskNamedValues(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isNameChar(text[i]) || (i > 0 && isNameChar(text[i - 1]))) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isNameChar(text[end])) {
            ++end;
        }
        out.append(text.substr(i, end - i));
        if (!isSecretName(text.substr(i, end - i))) {
            i = end;
            continue;
        }
        std::size_t at = end;
        if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
            ++at;  // the name's closing quote
        }
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        if (at >= text.size() || (text[at] != ':' && text[at] != '=')) {
            i = end;
            continue;
        }
        ++at;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        out.append(text.substr(end, at - end));
        if (at < text.size()) {
            const std::size_t stop = valueEnd(text, at);
            const bool quoted = text[at] == '"' || text[at] == '\'';
            out.append(quoted ? std::string(1, text[at]) + "***" + text[at] : std::string("***"));
            at = stop;
        }
        i = at;
    }
    return out;
}

std::string maskHexRuns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && isHexDigit(text[end])) {
            ++end;
        }
        if (end - i >= kShortestHexRun) {
            out += "<hex>";
            i = end;
        } else if (end > i) {
            out.append(text.substr(i, end - i));
            i = end;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

std::string maskForbidden(std::string text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    for (const std::string& value : s.forbidden) {
        for (auto at = text.find(value); at != std::string::npos; at = text.find(value, at)) {
            text.replace(at, value.size(), "***");
        }
    }
    return text;
}

}  // namespace

std::string redactForLog(std::string_view text) {
    // Masked before the final cut, so that no value is cut in two and half of it kept. The
    // secret goes first: inside a sign input the hex rule would not see all of it.
    std::string masked =
        maskHexRuns(maskNamedValues(maskForbidden(std::string(text.substr(0, 2 * kLongestText)))));
    if (masked.size() > kLongestText) {
        std::size_t end = kLongestText;
        while (end > 0 && (static_cast<unsigned char>(masked[end]) & 0xC0) == 0x80) {
            --end;  // never half a character
        }
        masked.resize(end);
        masked += "...";
    }
    return masked;
}

void setLogFile(std::string path, std::uintmax_t maxBytes) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.filePath = std::move(path);
    s.fileMaxBytes = maxBytes;
    // Counted as a line, so that flushLog also waits until the file is open.
    if (!std::exchange(s.fileChanged, true)) {
        ++s.queued;
    }
    startWriter(s);
    s.wake.notify_one();
}

std::string defaultLogFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (state != nullptr && std::filesystem::path(state).is_absolute()) {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return (base / "kestrel-deck" / "console.log").string();
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void forbidInLog(std::string value) {
    if (value.empty()) {
        return;
    }
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (std::find(s.forbidden.begin(), s.forbidden.end(), value) == s.forbidden.end()) {
        s.forbidden.push_back(std::move(value));
    }
}

void logLine(std::string_view area, std::string_view text) {
    try {
        std::string line = stamp() + " " + std::string(area) + ": " + redactForLog(text);
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        startWriter(s);
        if (s.queue.size() >= kBacklog) {
            ++s.dropped;
        } else {
            s.queue.push_back(std::move(line));
            ++s.queued;
        }
        s.wake.notify_one();
    } catch (...) {
        // Logging never takes its caller down.
    }
}

bool flushLog(std::chrono::milliseconds limit) {
    LogState& s = state();
    std::unique_lock lock(s.mutex);
    const std::uint64_t target = s.queued;
    return s.written.wait_for(lock, limit, [&s, target] { return s.done >= target; });
}

}  // namespace kd
