#pragma once
// Private-profile (ini) files with the lookup rules desktop programs expect: sections and keys
// are found without regard to ASCII case, surrounding blanks and one pair of enclosing quotes
// are dropped from values, lines starting with ';' or '#' are comments, and a write changes only
// its own line, keeping every other section, key and comment. Texts pass through as bytes: the
// file's encoding is the caller's (UTF-8, or code-page-936 bytes converted by the caller).

#include <optional>
#include <string>
#include <string_view>

namespace kd::platform {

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
