// kd-tour --program-dir DIR --out DIR [--only PREFIX] [--list]
// Starts the console as the program does (settings and views from DIR), logs in and walks the
// tour's steps. After each step it prints "SHOT <name>" and waits until the screenshot script
// has written <out>/<name>.png and touched <out>/.ack. scripts/screenshot-tour.sh runs it.

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "app/main_menu.h"
#include "app/page_table.h"
#include "app/start_console.h"
#include "kit/kit.h"
#include "pages/page_registry.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "tests/tour/tour.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/more_menu.h"

namespace kd::tour {
namespace {

// Filled by main from the command line. An empty `only` keeps every step, because any name starts
// with the empty prefix.
struct Options {
    std::string programDir;
    std::string outDir;
    std::string only;
    bool list = false;
};
// Each picture the script never acknowledged, and a refused login, adds one here; main then turns
// a clean exit code 0 into 1.
Options g_options;
int g_failures = 0;

// The sample developer of the stand-in service (README).
constexpr std::string_view kUser = "kestrel";
constexpr std::string_view kPassword = "kestrel123";
constexpr std::string_view kCaptchaCode = "1234";

// A prefix match, not a whole name: "cards-keys" also selects "cards-keys-filter" and
// "cards-keys-add".
bool wanted(const Step& step) {
    return std::string_view(step.name).starts_with(g_options.only);
}

// Polls `done` while the UI thread's events run, and stops at the deadline; the result is `done`
// checked once more at the end.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    kit::waitUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
    return done();
}

void settle(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    kit::waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

// What a window manager would do: a maximised window fills the screen, another one is centred.
void placeMainWindow() {
    const kit::ScreenSize screen = kit::primaryScreenSize();
    const kit::Handle window = mainWindow();
    if (needsMaximizedWindow(screen)) {
        kit::move(window, 0, 0);
        kit::setSize(window, screen.width, screen.height);
    } else {
        // Centring: on a 1920x1080 screen a 1024x768 window goes to (448, 156).
        const kit::Rect r = kit::rect(window);
        kit::move(window, (screen.width - r.width()) / 2, (screen.height - r.height()) / 2);
    }
    settle(std::chrono::milliseconds(200));
}

bool takePicture(const std::string& name) {
    namespace fs = std::filesystem;
    // The handshake with the screenshot script. A stale .ack is removed first so it cannot count
    // for this picture. std::endl flushes, so the script sees the line at once. The wait gives up
    // after 60 s, and the .ack is removed again afterwards.
    const fs::path ack = fs::path(g_options.outDir) / ".ack";
    fs::remove(ack);
    std::cout << "SHOT " << name << std::endl;
    if (!waitFor([&] { return fs::exists(ack); }, std::chrono::seconds(60))) {
        std::cerr << "kd-tour: no picture was taken of " << name << '\n';
        return false;
    }
    fs::remove(ack);
    return true;
}

bool logIn() {
    type("@login:user", kUser);
    type("@login:pwd", kPassword);
    type("@login:code", kCaptchaCode);
    click("@login:login");
    waitReplies();
    // Success is judged by the session having a token once the replies are handled, not by which
    // page is shown.
    if (session().token.empty()) {
        std::cerr << "kd-tour: the stand-in refused the login\n";
        return false;
    }
    return true;
}

void picture(const std::string& name) {
    waitReplies();
    if (!takePicture(name)) {
        ++g_failures;
    }
}

void runStep(const Step& step) {
    std::cerr << "kd-tour: " << step.name << '\n';
    // A confirmation layer waits for its answer inside the step: its picture is taken there,
    // and the tour answers "no".
    bool pictured = false;
    // A confirmation layer calls this hook while it waits, still inside step.show. The first call
    // takes the picture; each call queues "no" for the question currently shown, so the layer
    // closes and the step returns. `pictured` keeps a second picture from being taken after show
    // returns.
    setConfirmWaitHook([&] {
        if (!pictured) {
            pictured = true;
            picture(step.name);
        }
        setNextConfirmAnswers({{kit::text(kit::byName("@layerSure:msg")), false}});
    });
    if (step.show) {
        step.show();
    }
    // Cleared before close runs, so a confirmation asked by close is not answered by this step's
    // hook.
    setConfirmWaitHook({});
    if (!pictured) {
        picture(step.name);
    }
    if (step.close) {
        step.close();
        waitReplies();
    }
}

// Passed to startConsole as whenShown. The first pass runs the login-page steps; the second logs
// in and runs the rest. A refused login breaks out, so no after-login step runs. quitLoop then
// ends the console's loop and startConsole returns.
void runTour() {
    placeMainWindow();
    waitReplies();
    for (const bool beforeLogin : {true, false}) {
        if (!beforeLogin) {
            go("login");
            waitReplies();
            if (!logIn()) {
                ++g_failures;
                break;
            }
        }
        for (const RegisteredStep& entry : steps()) {
            if (entry.step.beforeLogin == beforeLogin && wanted(entry.step)) {
                runStep(entry.step);
            }
        }
    }
    kit::quitLoop();
}

}  // namespace

// --- helpers for steps -------------------------------------------------------------------

kit::Handle element(std::string_view elementName) {
    const kit::Handle h = elementByName(elementName);
    if (h == 0) {
        std::cerr << "kd-tour: no element " << elementName << '\n';
        // quick_exit runs no destructors and does not flush streams, so all output is flushed by
        // hand first.
        std::fflush(nullptr);
        std::quick_exit(1);
    }
    return h;
}

void go(std::string_view route) {
    // Back-office routes live inside the "back" container; when its menu is absent, main is first
    // navigated to "back". A failed navigation is only reported, and the step goes on.
    const bool mainPage = route == "login" || route == "register" || route == "retrieve";
    if (!mainPage && kit::byName("@back:menu") == 0) {
        navigateTo("main", "back", true);
    }
    std::string error;
    if (!navigateTo(mainPage ? "main" : "back", route, true, &error)) {
        std::cerr << "kd-tour: cannot open " << route << ": " << error << '\n';
    }
}

void click(std::string_view elementName) {
    kit::click(element(elementName));
}

void type(std::string_view elementName, std::string_view text) {
    const kit::Handle edit = element(elementName);
    kit::setFocus(edit);
    setEditText(edit, text);
}

void clickRowButton(std::string_view listName, int row, int id) {
    const kit::Handle list = element(listName);
    kit::listScrollToRow(list, row);
    kit::click(kit::listTemplateObject(list, row, id));
}

void pressKey(int key) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // Sent to the widget that has the focus after the press, because a Tab press moves the focus.
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    kit::processEvents();
}

void tabToRowButton(std::string_view listName, int row, int id) {
    const kit::Handle list = element(listName);
    kit::setFocus(list);
    // The focus is checked before each press, so a button that already has the focus costs no key.
    // After 400 presses the run ends with exit code 1.
    for (int i = 0; i < 400; ++i) {
        const kit::Handle target = kit::listTemplateObject(list, row, id);
        if (target != 0 && kit::hasFocus(target)) {
            return;
        }
        pressKey(Qt::Key_Tab);
    }
    std::cerr << "kd-tour: Tab never reached row " << row << "'s button " << id << " of "
              << listName << '\n';
    std::exit(1);
}

std::function<void()> clickOut(std::string_view elementName) {
    // The closure outlives this call, so it keeps its own copy of the name.
    return [name = std::string(elementName)] { click(name); };
}

void waitReplies() {
    using namespace std::chrono_literals;
    const auto idle = [] { return waitForServiceWorkers(0ms) && !isLoading(); };
    // A reply may start the next request: idle twice in a row, a little apart.
    for (int round = 0; round < 2; ++round) {
        if (!tour::waitFor(idle, 20s)) {
            std::cerr << "kd-tour: replies still outstanding after 20 s\n";
        }
        settle(250ms);
    }
    // Layouts done, toasts in their resting place.
    settle(700ms);
}

void closeLayers() {
    closeLoading();
    closeUpdatePanel();
    closeMoreMenu();
    // The toast is destroyed rather than hidden, so the next step's picture shows only its own
    // toast.
    if (const kit::Handle toast = kit::byName("@layerTips:main"); toast != 0) {
        kit::destroy(toast);
    }
    redrawMainWindow();
}

}  // namespace kd::tour

int main(int argc, char** argv) {
    using kd::tour::g_options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // An option that needs a value but comes last (for example a trailing "--out") falls
        // through to the usage message and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (option == "--program-dir" && hasValue) {
            g_options.programDir = argv[++i];
        } else if (option == "--out" && hasValue) {
            g_options.outDir = argv[++i];
        } else if (option == "--only" && hasValue) {
            g_options.only = argv[++i];
        } else if (option == "--list") {
            g_options.list = true;
        } else {
            std::cerr << "usage: kd-tour --program-dir DIR --out DIR [--only PREFIX] [--list]\n";
            return 2;
        }
    }
    // --list prints the step names in the order of steps() and returns before the kit is
    // initialised or any window opens.
    if (g_options.list) {
        for (const auto& entry : kd::tour::steps()) {
            std::cout << entry.step.name << '\n';
        }
        return 0;
    }
    if (g_options.programDir.empty() || g_options.outDir.empty()) {
        std::cerr << "kd-tour: --program-dir and --out are needed\n";
        return 2;
    }

    kd::kit::init(argc, argv);
    kd::ConsoleOptions options;
    options.programDir = g_options.programDir;
    options.registerPages = kd::registerPages;
    options.whenShown = kd::tour::runTour;
    int rc = kd::startConsole(options);
    if (rc == 0 && kd::tour::g_failures > 0) {
        rc = 1;
    }
    kd::kit::shutdown();
    // Gives service workers still running up to 200 ms after the kit shuts down; quick_exit then
    // ends the program without running static destructors.
    kd::waitForServiceWorkers(std::chrono::milliseconds(200));
    std::fflush(nullptr);
    std::quick_exit(rc);
}
