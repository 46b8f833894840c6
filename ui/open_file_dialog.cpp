/*
 * Wraps the platform's open-file dialog with a start folder the program remembers itself. It also
 * rewrites a "|"-separated filter into the dialog's form. Two function-local statics hold the
 * shared state: the remembered folder, filled lazily from the process's current folder, and an
 * optional hook that openFileDialog calls in place of the platform dialog. The path helpers at the
 * end split the name and the extension off a "/"-separated path.
 */
#include "ui/open_file_dialog.h"

#include <unistd.h>

#include <climits>
#include <utility>
#include <vector>

#include "platform/file_dialog.h"

namespace kd {

namespace {

std::string& rememberedFolder() {
    static std::string folder;
    return folder;
}

FileDialogHook& dialogHook() {
    static FileDialogHook hook;
    return hook;
}

std::string processFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Returns the pieces between "|" bars: "a|b|" gives "a", "b" and "", and empty text gives one
// empty piece.
std::vector<std::string> splitPieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('|', start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// "*.jpg;*.png" -> "*.jpg *.png" (Qt separates the patterns of one entry by spaces).
std::string patternList(const std::string& patterns) {
    std::string out;
    std::size_t start = 0;
    // The "<=" lets the text after the last ";" be read, even when it is empty; start then passes
    // the end and the loop stops. Blank patterns are dropped, so "" and " ; " both give "".
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) {
            end = patterns.size();
        }
        std::string one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') {
            one.erase(one.begin());
        }
        while (!one.empty() && one.back() == ' ') {
            one.pop_back();
        }
        if (!one.empty()) {
            if (!out.empty()) {
                out.push_back(' ');
            }
            out += one;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string dialogFilterText(std::string_view filter) {
    const std::vector<std::string> pieces =
        splitPieces(filter.empty() ? "所有文件(*.*)|*.*" : filter);
    std::string out;
    // Pieces pair up as a description followed by its patterns. Example: "Images|*.jpg; *.png|Any"
    // gives "Images (*.jpg *.png);;Any (*)".
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        // A description without its pattern piece matches every file.
        const std::string patterns = patternList(i + 1 < pieces.size() ? pieces[i + 1] : "*");
        if (!out.empty()) {
            out += ";;";
        }
        // "*.*" on Windows means every file, also those without a dot.
        out += pieces[i] + " (" + (patterns == "*.*" ? std::string("*") : patterns) + ")";
    }
    return out;
}

std::string rememberedDialogFolder() {
    if (rememberedFolder().empty()) {
        // When getcwd fails the folder stays empty, so the next call tries again.
        rememberedFolder() = processFolder();
    }
    return rememberedFolder();
}

std::string openFileDialog(kit::Handle owner, const std::string& startFolder,
                           std::string_view title, std::string_view filter, bool keepFolder) {
    const std::string start = startFolder.empty() ? rememberedDialogFolder() : startFolder;
    // A set hook receives the filter exactly as passed, not the rewritten one, along with the
    // untouched title; the owner is not passed to it.
    const std::string path =
        dialogHook()
            ? dialogHook()(start, title, filter)
            : platform::openFileDialog(owner != 0 ? kit::nativeWidget(owner) : nullptr, start,
                                       title.empty() ? std::string("打开文件") : std::string(title),
                                       dialogFilterText(filter));
    // The folder is remembered by the program instead of moving the process's current folder.
    if (keepFolder && !path.empty()) {
        const std::size_t slash = path.find_last_of('/');
        // A file directly under the root remembers "/" rather than an empty folder.
        rememberedFolder() = slash == 0 ? "/" : path.substr(0, slash);
    }
    return path;
}

void setOpenFileDialogHook(FileDialogHook hook) {
    dialogHook() = std::move(hook);
}

std::string fileExtension(std::string_view path) {
    const std::string name = fileNameOfPath(path, true);
    const std::size_t dot = name.find_last_of('.');
    // Example: "a/photo.tar.gz" gives ".gz", while "a/v1.2 final" has a space after its last dot
    // and gives "".
    if (dot == std::string::npos || name.find(' ', dot) != std::string::npos) {
        return {};
    }
    return name.substr(dot);
}

std::string fileNameOfPath(std::string_view path, bool withExtension) {
    // The text after the last "/" that is followed by more text; a path ending in "/" names
    // a folder and has no file name.
    if (path.empty() || path.back() == '/') {
        return {};
    }
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (!withExtension) {
        // fileExtension is handed the bare name and calls back with true, which never reaches this
        // branch, so the two functions do not recurse. Example: "/home/u/pic.png" gives "pic".
        name.resize(name.size() - fileExtension(name).size());
    }
    return name;
}

}  // namespace kd
