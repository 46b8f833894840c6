// Kestrel Deck: the developer console of the licensing service.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/start_console.h"
#include "kit/kit.h"
#include "pages/page_registry.h"
#include "service/api_call.h"
#include "service/log.h"

int main(int argc, char** argv) {
    // A console started from the desktop has no terminal: its log is also kept in a file.
    kd::setLogFile(kd::defaultLogFilePath());
    kd::kit::init(argc, argv);

    kd::ConsoleOptions options;
    options.registerPages = kd::registerPages;
    // Tests and the start-up benchmark: end as soon as the first page is on screen.
    options.quitWhenShown = std::getenv("KD_EXIT_WHEN_SHOWN") != nullptr;
    const int rc = kd::startConsole(options);

    kd::kit::shutdown();
    // Workers still waiting on the network must not hold the closed console open: give them a
    // moment, then end without running the destructors they might still be using.
    kd::waitForServiceWorkers(std::chrono::milliseconds(200));
    kd::flushLog(std::chrono::milliseconds(200));
    std::fflush(nullptr);
    std::quick_exit(rc);
}
