#pragma once
// Start-up: settings, page table, main window, first page, message loop.

#include <functional>
#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

struct ConsoleOptions {
    std::string programDir;               // empty: the folder of the running program
    std::function<void()> registerPages;  // fills the page table before the window opens
    bool quitWhenShown = false;           // tests and benchmarks: end once the first page shows
    // Runs once, from the loop, after the window with its first page has been painted (before
    // quitWhenShown ends the loop): the screenshot tour drives the console from here.
    std::function<void()> whenShown = {};
};

// Exit codes of startConsole besides 0.
inline constexpr int kExitBadSettings = 2;   // a service setting of config.ini missing/malformed
inline constexpr int kExitMissingViews = 3;  // "main.xml" missing or failing

inline constexpr std::string_view kMissingResourcesText = "资源文件丢失,请重新下载.";
inline constexpr std::string_view kMessageBoxTitle = "信息：";

// Needs kit::init first. Returns when the main window has closed, or at once with one of the
// exit codes above after telling the user in a message box.
int startConsole(const ConsoleOptions& options);

// The main window is maximised on a screen smaller than 1440 x 900.
bool needsMaximizedWindow(kit::ScreenSize screen);

// Test seam: where start-up messages go instead of the modal message box.
using StartupMessageSink = std::function<void(std::string_view title, std::string_view text)>;
void setStartupMessageSink(StartupMessageSink sink);

}  // namespace kd
