#include "app/start_console.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <utility>

#include "app/console_settings.h"
#include "app/main_menu.h"
#include "app/page_table.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "ui/element_basics.h"
#include "ui/fault_toast.h"

namespace kd {
namespace {

StartupMessageSink& messageSink() {
    static StartupMessageSink sink;
    return sink;
}

void tellUser(std::string_view text) {
    // Also on stderr, so a console started from a terminal or a script says why it ended.
    std::cerr << text << '\n';
    if (messageSink()) {
        messageSink()(kMessageBoxTitle, text);
    } else {
        kit::messageBox(kMessageBoxTitle, text);
    }
}

// Workers hand their replies back through the kit; once the loop has ended they are dropped.
// A routine that throws tells the user with a toast instead of ending the console.
void wireServiceHandBack() {
    setUiHandBack(kit::callOnUiThread);
    showFaultsAsToasts();
}

}  // namespace

void setStartupMessageSink(StartupMessageSink sink) {
    messageSink() = std::move(sink);
}

bool needsMaximizedWindow(kit::ScreenSize screen) {
    return screen.width < 1440 || screen.height < 900;
}

int startConsole(const ConsoleOptions& options) {
    const std::string dir = options.programDir.empty() ? programDirectory() : options.programDir;
    if (const std::optional<std::string> problem = initAppSettings(dir)) {
        tellUser(*problem);
        return kExitBadSettings;
    }
    wireServiceHandBack();
    if (options.registerPages) {
        options.registerPages();
    }

    kit::Handle window = 0;
    // Without a window loadView's toast has nowhere to go; the message box says it instead.
    if (!loadView(kNoParent, window, "main.xml")) {
        tellUser(kMissingResourcesText);
        return kExitMissingViews;
    }
    setMainWindow(window);
    kit::setMinimumSize(window, 1024, 768);
    kit::onEvent(elementByName("@main:mainSet"), kit::Event::ButtonClick, onMainMenu);
    kit::setWindowTitle(window, appSettings().windowTitle);
    kit::setText(elementByName("@main:title"), appSettings().windowTitle);
    if (needsMaximizedWindow(kit::primaryScreenSize())) {
        kit::maximize(window);
    }
    // The first page is built before the window is first shown.
    navigateTo("main", appSettings().startPage == 1 ? "login" : "back", true);
    kit::adjustLayout(window);
    kit::showWindow(window);

    if (options.quitWhenShown || options.whenShown) {
        kit::afterFirstPaint(window, [whenShown = options.whenShown, quit = options.quitWhenShown] {
            if (whenShown) {
                whenShown();
            }
            if (quit) {
                kit::quitLoop();
            }
        });
    }
    kit::runLoop();
    setMainWindow(0);
    return 0;
}

}  // namespace kd
