#pragma once
// Private-profile (ini) files with the lookup rules desktop programs expect: sections and keys
// are found without regard to ASCII case, surrounding blanks and one pair of enclosing quotes
// are dropped from values, lines starting with ';' or '#' are comments, and a write changes only
// its own line, keeping every other section, key and comment byte for byte.
//
// Encoding: a file that starts with a UTF-16 byte-order mark (either order) is UTF-16, one that
// starts with a UTF-8 mark is UTF-8. Without a mark, section "root" (the remembered login the
// console writes) is code page 936, as private-profile files have it; the rest of the file is
// read as UTF-8 when its bytes are UTF-8 (plain ASCII included), any other as code page 936.
// Lines end in CR LF, LF or CR alone. Names and values in and out are UTF-8; a write keeps the
// file's own encoding, mark and line ends and the section's code page (a new file has no mark
// and LF), where a character code page 936 lacks becomes "?".
//
// A file is read once and kept while its size and time of change stay the same, so lookups in
// a large file do not read it again.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kd::platform {

// Every key of the first section of that name with its value, in file order (the first of
// keys that differ only in case); empty when the file or section is missing.
std::vector<std::pair<std::string, std::string>> iniSection(const std::string& path,
                                                            std::string_view section);

// The value, or `fallback` when the file, section or key is missing.
std::string iniRead(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view fallback = {});
// Nothing when the file, section or key is missing (tells an empty value from an absent one).
std::optional<std::string> iniFind(const std::string& path, std::string_view section,
                                   std::string_view key);
// Sets the key, creating the file and section when needed. The file is replaced in one step, so
// a failed write leaves the old file whole. False when it cannot be written, or when the
// section, key or value holds a line break or the key is empty or holds '='.
bool iniWrite(const std::string& path, std::string_view section, std::string_view key,
              std::string_view value);
// Removes a key (true also when it was not there).
bool iniRemoveKey(const std::string& path, std::string_view section, std::string_view key);

}  // namespace kd::platform
