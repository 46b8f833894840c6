#pragma once
// The code text of an algorithm binding, saved for the developer to read: one file per
// algorithm, named after it, directly inside an "algorithm" folder, replaced whole on every
// download. The name comes from the service, so it is cleaned until it can only name a file in
// that folder, and it always ends in ".txt": the desktop opens it as text, never runs it.

#include <string>
#include <string_view>
#include <vector>

namespace kd {

inline constexpr std::string_view kAlgorithmFolderName = "algorithm";

// The file name for an algorithm name: every control character (C0, DEL, C1), path separator and
// character a Windows file name cannot hold (\ / : * ? " < > |) becomes "_", leading and
// trailing spaces and dots go, a Windows device name (CON, NUL, COM1, ...) gets a "_" in
// front, and ".txt" is added. "" when nothing is left ("", ".", "..",
// " . "), which names no file.
std::string algorithmFileName(std::string_view name);

// The first of the folders that exists (created when missing) and that this user can write
// into; "" when none can be used.
std::string firstWritableFolder(const std::vector<std::string>& folders);

enum class AlgorithmSave {
    saved,
    badName,   // the name cleans to nothing
    notSaved,  // the folder or the file could not be written
};

// Writes the bytes as the file of that algorithm name in `folder` (created when missing),
// replacing it whole; `path` gets the file's full path when saved. A link in the file's place
// is replaced, never followed; the file is the user's own (0600) and never executable.
AlgorithmSave saveAlgorithmCode(const std::string& folder, std::string_view name,
                                std::string_view bytes, std::string& path);

}  // namespace kd
