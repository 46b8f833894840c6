#pragma once
// The small layer through which pages reach elements: lookup by name, loading a layout from
// the views folder into a parent, and edit/button texts.

#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// The main window, loaded from "main.xml" at start-up; 0 before that.
kit::Handle mainWindow();
void setMainWindow(kit::Handle window);
// Redraws the main window and, when relayout is true, lays it out again first.
void redrawMainWindow(bool relayout = false);

kit::Handle elementByName(std::string_view path);

// Parent 0: error toast "未匹配到父对象"; parent -1: loads as a top-level window.
// Missing file: "未找到到欲载入的视图."; kit failure: "视图载入失败." (both error toasts).
constexpr kit::Handle kNoParent = -1;
bool loadView(kit::Handle parent, kit::Handle& out, std::string_view fileName);

bool fileExists(const std::string& path);
bool setEditText(kit::Handle edit, std::string_view text);
std::string getEditText(kit::Handle edit);
std::string buttonText(kit::Handle element);
void showElement(kit::Handle element, bool show);

}  // namespace kd
