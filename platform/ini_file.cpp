#include "platform/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "service/codecs.h"

namespace kd::platform {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y) {
            return false;
        }
    }
    return true;
}

enum class Encoding { utf8, gbk, utf16le, utf16be };

// The section whose values the console writes (the remembered login) holds code page 936 text
// in a file without a byte-order mark, as private-profile files have always had it: a name whose
// code page 936 bytes happen to be valid UTF-8 ("楼台" is C2A5 CCA8) is still read as what was
// written. The rest of such a file is read as its own bytes say.
constexpr std::string_view kCodePageSection = "root";

// The file's lines as they stand (raw) and as UTF-8 (text); a write replaces both of a line. A
// UTF-16 file's raw lines are UTF-8 too: the whole file is encoded back when saved. Each line
// knows whether its bytes are code page 936 (the whole file's, or its section's).
struct Lines {
    std::vector<std::string> raw;
    std::vector<std::string> lines;
    std::vector<bool> codePage;
    std::string eol = "\n";
    bool bom = false;  // a byte-order mark, kept as found
    Encoding encoding = Encoding::utf8;

    bool gbk() const { return encoding == Encoding::gbk; }
    // Whether the lines of that section are code page 936.
    bool codePageIn(std::string_view section) const;
    static std::string decoded(std::string_view rawLine, bool inCodePage) {
        return inCodePage ? kd::gbkToUtf8(rawLine) : std::string(rawLine);
    }
    static std::string encoded(std::string_view text, bool inCodePage) {
        return inCodePage ? kd::utf8ToGbk(text) : std::string(text);
    }
    std::string encodedAt(std::size_t at, std::string_view text) const {
        return encoded(text, codePage[at]);
    }
    void set(std::size_t at, std::string rawLine) {
        lines[at] = decoded(rawLine, codePage[at]);
        raw[at] = std::move(rawLine);
    }
    void insert(std::size_t at, std::string_view text, bool inCodePage) {
        const auto pos = static_cast<std::ptrdiff_t>(at);
        raw.insert(raw.begin() + pos, encoded(text, inCodePage));
        lines.insert(lines.begin() + pos, std::string(text));
        codePage.insert(codePage.begin() + pos, inCodePage);
    }
    void erase(std::size_t at) {
        const auto pos = static_cast<std::ptrdiff_t>(at);
        raw.erase(raw.begin() + pos);
        lines.erase(lines.begin() + pos);
        codePage.erase(codePage.begin() + pos);
    }
};

// The section name of a "[name]" line, or nothing.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trim(line);
    if (line.size() >= 2 && line.front() == '[') {
        const size_t close = line.find(']');
        if (close != std::string_view::npos) {
            return trim(line.substr(1, close - 1));
        }
    }
    return std::nullopt;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() / 2));
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(
            QChar(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first)));
    }
    return text.toStdString();
}

std::string toUtf16(std::string_view utf8, bool bigEndian) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

Lines parseLines(std::string_view bytes) {
    Lines out;
    std::string decoded;
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
        out.bom = true;
    } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        // A common editor's "Unicode".
        out.encoding = text.starts_with("\xFE\xFF") ? Encoding::utf16be : Encoding::utf16le;
        out.bom = true;
        decoded = fromUtf16(text.substr(2), out.encoding == Encoding::utf16be);
        text = decoded;
    }
    // CR LF, LF, or CR alone (an old editor's line ends).
    char breakChar = '\n';
    if (text.find("\r\n") != std::string_view::npos) {
        out.eol = "\r\n";
    } else if (text.find('\n') == std::string_view::npos &&
               text.find('\r') != std::string_view::npos) {
        out.eol = "\r";
        breakChar = '\r';
    }
    // The lines' bytes, and which of them stand in the code page section.
    std::vector<bool> inSection;
    bool inCodePageSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find(breakChar, start);
        if (nl == std::string_view::npos)
            nl = text.size();
        std::string line(text.substr(start, nl - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const auto section = sectionOf(line)) {
            inCodePageSection = sameNoCase(*section, kCodePageSection);
        }
        inSection.push_back(inCodePageSection);
        out.raw.push_back(std::move(line));
        start = nl + 1;
    }
    // Without a mark, the file outside that section is UTF-8 when all its bytes are.
    if (!out.bom) {
        for (std::size_t i = 0; i < out.raw.size(); ++i) {
            if (!inSection[i] && !kd::isUtf8(out.raw[i])) {
                out.encoding = Encoding::gbk;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < out.raw.size(); ++i) {
        const bool inCodePage = out.gbk() || (!out.bom && inSection[i]);
        out.codePage.push_back(inCodePage);
        out.lines.push_back(Lines::decoded(out.raw[i], inCodePage));
    }
    return out;
}

bool Lines::codePageIn(std::string_view section) const {
    return gbk() || (!bom && sameNoCase(trim(section), kCodePageSection));
}

// The file's bytes as they will be written.
std::string fileBytes(const Lines& l) {
    std::string out;
    for (const std::string& line : l.raw) {
        out += line;
        out += l.eol;
    }
    switch (l.encoding) {
        case Encoding::utf16le:
            return "\xFF\xFE" + toUtf16(out, false);
        case Encoding::utf16be:
            return "\xFE\xFF" + toUtf16(out, true);
        default:
            return l.bom ? "\xEF\xBB\xBF" + out : out;
    }
}

// The file is read once and kept while it stays as it was (same size and time of change): a
// setting's lookup never reads a large file again.
struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const Stamp&) const = default;
};

// Times of change are coarse (a few milliseconds): a file changed just before it was read could
// change again within the same tick unnoticed, so only a file that has stood still a while is
// kept.
constexpr auto kSettledFor = std::chrono::seconds(2);

std::optional<Stamp> stampOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file(path);
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return Stamp{size, modified};
}

struct ReadFile {
    std::string path;
    Stamp stamp;
    std::shared_ptr<const Lines> lines;
};

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
ReadFile& lastRead() {
    static ReadFile file;
    return file;
}

void keep(const std::string& path, const std::optional<Stamp>& stamp,
          std::shared_ptr<const Lines> lines) {
    const bool settled =
        stamp && stamp->modified + kSettledFor < std::filesystem::file_time_type::clock::now();
    std::lock_guard lock(cacheMutex());
    if (settled) {
        lastRead() = {path, *stamp, std::move(lines)};
    } else {
        lastRead() = {};
    }
}

std::shared_ptr<const Lines> readLines(const std::string& path) {
    const std::optional<Stamp> stamp = stampOf(path);
    {
        std::lock_guard lock(cacheMutex());
        const ReadFile& last = lastRead();
        if (stamp && last.lines && last.path == path && last.stamp == *stamp) {
            return last.lines;
        }
    }
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray all = f.readAll();
    auto lines = std::make_shared<const Lines>(
        parseLines(std::string_view(all.constData(), static_cast<size_t>(all.size()))));
    // The stamp from before the read: a change while reading shows at the next lookup.
    keep(path, stamp, lines);
    return lines;
}

bool isComment(std::string_view line) {
    line = trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

struct KeyPos {
    int sectionLine = -1;  // the "[section]" line
    int keyLine = -1;
    int lastInSection = -1;  // last non-blank line of the section
};

KeyPos locate(const Lines& l, std::string_view section, std::string_view key) {
    KeyPos pos;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(l.lines.size()); ++i) {
        const std::string& line = l.lines[static_cast<size_t>(i)];
        if (auto s = sectionOf(line)) {
            if (inSection) {
                break;  // the first matching section is the one used
            }
            inSection = sameNoCase(*s, trim(section));
            if (inSection) {
                pos.sectionLine = i;
                pos.lastInSection = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (!trim(line).empty()) {
            pos.lastInSection = i;
        }
        if (isComment(line)) {
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos && pos.keyLine < 0 &&
            sameNoCase(trim(std::string_view(line).substr(0, eq)), trim(key))) {
            pos.keyLine = i;
        }
    }
    return pos;
}

std::string valueOf(std::string_view line) {
    std::string_view v = trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

bool hasBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

bool save(const std::string& path, const Lines& l) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    const std::string out = fileBytes(l);
    if (f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        return false;
    }
    keep(path, std::nullopt, nullptr);  // changed just now: read again
    return true;
}

}  // namespace

std::optional<std::string> iniFind(const std::string& path, std::string_view section,
                                   std::string_view key) {
    auto l = readLines(path);
    if (!l) {
        return std::nullopt;
    }
    const KeyPos pos = locate(*l, section, key);
    if (pos.keyLine < 0) {
        return std::nullopt;
    }
    return valueOf(l->lines[static_cast<size_t>(pos.keyLine)]);
}

std::vector<std::pair<std::string, std::string>> iniSection(const std::string& path,
                                                            std::string_view section) {
    std::vector<std::pair<std::string, std::string>> entries;
    const auto l = readLines(path);
    if (!l) {
        return entries;
    }
    const KeyPos pos = locate(*l, section, {});
    if (pos.sectionLine < 0) {
        return entries;
    }
    for (int i = pos.sectionLine + 1; i <= pos.lastInSection; ++i) {
        const std::string& line = l->lines[static_cast<size_t>(i)];
        const size_t eq = line.find('=');
        if (isComment(line) || eq == std::string::npos) {
            continue;
        }
        const std::string key(trim(std::string_view(line).substr(0, eq)));
        const bool known = std::any_of(entries.begin(), entries.end(), [&key](const auto& entry) {
            return sameNoCase(entry.first, key);
        });
        if (!key.empty() && !known) {
            entries.emplace_back(key, valueOf(line));
        }
    }
    return entries;
}

std::string iniRead(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view fallback) {
    auto v = iniFind(path, section, key);
    return v ? *v : std::string(fallback);
}

bool iniWrite(const std::string& path, std::string_view section, std::string_view key,
              std::string_view value) {
    if (hasBreak(section) || hasBreak(key) || hasBreak(value) || trim(key).empty() ||
        key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos) {
        return false;
    }
    Lines l;
    if (const auto existing = readLines(path)) {
        l = *existing;
    } else if (QFile::exists(QString::fromStdString(path))) {
        return false;  // there but unreadable: never overwrite what we cannot read
    }
    const KeyPos pos = locate(l, section, key);
    const std::string line = std::string(trim(key)) + "=" + std::string(value);
    const bool inCodePage = l.codePageIn(section);
    if (pos.keyLine >= 0) {
        // The name keeps its bytes: '=' is never part of a code page 936 character.
        const auto at = static_cast<size_t>(pos.keyLine);
        const std::string& old = l.raw[at];
        l.set(at, old.substr(0, old.find('=')) + "=" + l.encodedAt(at, value));
    } else if (pos.sectionLine >= 0) {
        l.insert(static_cast<size_t>(pos.lastInSection + 1), line, inCodePage);
    } else {
        // Blank as the file has it: a code page 936 line read as "" (cut at a NUL) still
        // holds bytes.
        while (!l.raw.empty() && trim(l.raw.back()).empty()) {
            l.erase(l.lines.size() - 1);
        }
        l.insert(l.lines.size(), "[" + std::string(trim(section)) + "]", inCodePage);
        l.insert(l.lines.size(), line, inCodePage);
    }
    return save(path, l);
}

bool iniRemoveKey(const std::string& path, std::string_view section, std::string_view key) {
    const auto read = readLines(path);
    if (!read) {
        return !QFile::exists(QString::fromStdString(path));
    }
    const KeyPos pos = locate(*read, section, key);
    if (pos.keyLine < 0) {
        return true;
    }
    Lines l = *read;
    l.erase(static_cast<size_t>(pos.keyLine));
    return save(path, l);
}

}  // namespace kd::platform
