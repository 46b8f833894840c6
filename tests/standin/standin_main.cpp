// kd-standin --port 0 --secret S --fixtures DIR
// Serves sample replies on 127.0.0.1 until stopped; prints the chosen port on its own line.

#include "tests/standin/standin_service.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    int port = 0;
    std::string secret;
    std::string fixtures;
    // An odd last argument is ignored, and --port defaults to 0, which asks for any free port.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port") {
            port = std::atoi(argv[i + 1]);
        } else if (option == "--secret") {
            secret = argv[i + 1];
        } else if (option == "--fixtures") {
            fixtures = argv[i + 1];
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (secret.empty()) {
        std::fprintf(stderr, "usage: kd-standin --port N --secret S [--fixtures DIR]\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the service starts its threads, so sigwait below is the only place these
    // signals are taken.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // the server threads inherit the mask

    kd::standin::StandinService service(secret, fixtures);
    const int chosen = service.start(port);
    if (chosen == 0) {
        std::fprintf(stderr, "kd-standin: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The port goes alone on stdout and is flushed at once, so a process reading the pipe sees it
    // while the server runs.
    std::printf("%d\n", chosen);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    service.stop();
    return 0;
}
