#pragma once
// Picking a file through the platform's open-file dialog, and taking a chosen path apart.

#include <functional>
#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// Descriptions and patterns alternate, separated by "|" ("图片文件|*.jpg;*.png"); the result
// is the dialog's filter ("图片文件 (*.jpg *.png)", entries joined by ";;"). Empty: all files.
std::string dialogFilterText(std::string_view filter);

// The full path of the chosen file, or "" on cancel. An empty start folder opens the folder
// remembered by the program (the last chosen one when keepFolder was set, else where the
// program started). The process's current folder is never changed.
std::string openFileDialog(kit::Handle owner, const std::string& startFolder = {},
                           std::string_view title = {}, std::string_view filter = {},
                           bool keepFolder = false);
// The folder an empty start folder opens.
std::string rememberedDialogFolder();
// Tests: when set, openFileDialog gives this hook's answer (a path, "" for cancel) instead of
// showing the dialog; it hears the start folder, title and filter the dialog would have had.
using FileDialogHook = std::function<std::string(const std::string& startFolder,
                                                 std::string_view title, std::string_view filter)>;
void setOpenFileDialogHook(FileDialogHook hook);

// The extension of the path's file name with its dot (from the last dot, when no space
// follows it), or "".
std::string fileExtension(std::string_view path);
// The file name part ("" when the path ends with a separator), with or without extension.
std::string fileNameOfPath(std::string_view path, bool withExtension);

}  // namespace kd
