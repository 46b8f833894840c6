// A page switch as the user feels it: from the click on a side-menu entry until the page, its
// list filled from the reply, is drawn. The console's card-key list page (real kit, layouts and
// page table, offscreen) against a plain Qt page that shares no code with the console: its own
// widgets and QTableView built on the click, its own libcurl request on a worker thread, signed
// by its own code, its own JSON reading (nlohmann), sending the same request to the same
// stand-in service and drawing the same rows in the same place.
//
// Two kinds of console opening: again (the page was opened before, its prepared copy waits)
// and first (a fresh back office, as after a login: no copy of the page exists). After each
// console opening the loop runs until the console's idle work is done (the copies of the pages
// left); a 1 ms timer measures the longest the UI thread went without running it meanwhile,
// which is what input waits at most.
//
// Console and plain page alternate, which goes first alternating too, so a drift of the
// machine's load falls on both. Printed at the end: medians with min-max and quartiles.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

#include "app/page_table.h"
#include "bench/bench_stats.h"
#include "bench/kit_bench_main.h"
#include "kit/kit.h"
#include "kit/spares.h"
#include "pages/page_registry.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "tests/standin/standin_service.h"
#include "ui/element_basics.h"
#include "ui/layers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSecret = "page-switch-secret";
constexpr const char* kPage = "card/card";   // timed: the card-key list
constexpr const char* kOther = "agentList";  // untimed: where each timed switch starts from
constexpr const char* kApi = "getAppCardList";
constexpr int kSwitches = 45;

kd::standin::StandinService& service() {
    static kd::standin::StandinService instance(kSecret, KD_STANDIN_FIXTURES);
    return instance;
}

// Runs the loop until `done`: woken by each hand-back, never by a polling timer.
void runUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

QWidget* mainWidget() {
    return static_cast<QWidget*>(kd::kit::nativeWidget(kd::mainWindow()));
}

// What is pending (layouts, updates) runs, then the whole window is painted once: the frame the
// user sees.
void drawFrame() {
    QCoreApplication::processEvents();
    mainWidget()->repaint();
}

// The pages left are deleted, as the console's own loop deletes them once their handlers have
// returned: processEvents alone, outside a running loop, keeps them (hidden) for good.
void dropDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The longest the UI thread went without running a 1 ms timer while the probe was on: the
// longest an input event would have waited. Measured twice: on the wall clock, and in the UI
// thread's own processor time, which leaves out the time the thread was not running at all (a
// machine busy with other work delays every timer; the second figure is the console's own
// step).
class StallProbe {
public:
    StallProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { lap(); });
    }
    void start() {
        m_wall = m_cpu = 0;
        m_lastWall = wallNs();
        m_lastCpu = cpuNs();
        m_timer.start();
    }
    // Milliseconds: the longest wall-clock and thread-time gaps.
    std::pair<double, double> stopMs() {
        m_timer.stop();
        lap();
        return {static_cast<double>(m_wall) / 1e6, static_cast<double>(m_cpu) / 1e6};
    }

private:
    static std::int64_t wallNs() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
    }
    static std::int64_t cpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
    }
    void lap() {
        const std::int64_t wall = wallNs();
        const std::int64_t cpu = cpuNs();
        m_wall = std::max(m_wall, wall - m_lastWall);
        m_cpu = std::max(m_cpu, cpu - m_lastCpu);
        m_lastWall = wall;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    std::int64_t m_wall = 0, m_cpu = 0, m_lastWall = 0, m_lastCpu = 0;
};

// --- the console -------------------------------------------------------------------------------

void startConsole() {
    if (service().start() == 0) {
        std::fprintf(stderr, "the stand-in did not start\n");
        std::exit(1);
    }
    kd::AppSettings& settings = kd::appSettings();
    settings.apiBaseUrl = service().baseUrl();
    kd::signingSecret() = kSecret;
    settings.programDir = QCoreApplication::applicationDirPath().toStdString();
    settings.viewsDir = settings.programDir + "/views/";
    kd::setUiHandBack(
        [](const std::function<std::intptr_t()>& fn) { return kd::kit::callOnUiThread(fn); });
    kd::kit::Handle window = 0;
    if (!kd::loadView(kd::kNoParent, window, "main.xml")) {
        std::fprintf(stderr, "no views beside the benchmark\n");
        std::exit(1);
    }
    kd::setMainWindow(window);
    kd::kit::setSize(window, 1280, 800);
    kd::kit::showWindow(window);
    kd::session().userName = "demo";
    kd::session().token = "tok-1";
    kd::registerPages();
}

bool idle() {
    return kd::waitForServiceWorkers(std::chrono::milliseconds(0)) && !kd::isLoading();
}

// Until the console has nothing left to do: replies handled, idle work (copies) done.
void settle() {
    runUntil(idle);
    runUntil([] { return !kd::kit::sparesPending(); });
    runUntil(idle);
    dropDeleted();
}

// A fresh back office, as after a login: no page has been opened in it, none has a copy.
void enterBackOffice() {
    kd::navigateTo("main", "back", true);
    settle();
}

kd::kit::Handle menuEntry(const std::string& route) {
    const kd::kit::Handle menu = kd::elementByName("@back:menuPart");
    for (int i = 0; i < kd::kit::childCount(menu); ++i) {
        const kd::kit::Handle item = kd::kit::childAt(menu, i);
        if (kd::kit::property(item, "jump") == route) {
            return item;
        }
    }
    std::fprintf(stderr, "no menu entry %s\n", route.c_str());
    std::exit(1);
}

int listedRows(const char* list) {
    const kd::kit::Handle h = kd::kit::findByName(list);
    return h == 0 ? -1 : kd::kit::listRowCount(h);
}

struct Switch {
    double ms = 0;  // click to drawn page
    // Console: the longest UI-thread step from then until its idle work ended (wall clock, and
    // the thread's own time).
    double stall = 0;
    double stallCpu = 0;
};

// Clicks the menu entry; the page is drawn once its list has its rows and no request of its
// own holds the loading layer.
Switch consoleSwitch(const char* route, const char* list) {
    const kd::kit::Handle entry = menuEntry(route);
    Switch s;
    const auto start = Clock::now();
    kd::kit::click(entry);
    runUntil([list] { return listedRows(list) > 0 && !kd::isLoading(); });
    drawFrame();
    s.ms = msSince(start);
    // The page's other requests (its combos) end after it is drawn, and the console prepares
    // the copies of the pages it left: all of it while the user looks at the page.
    StallProbe probe;
    probe.start();
    settle();
    std::tie(s.stall, s.stallCpu) = probe.stopMs();
    return s;
}

// --- the plain Qt page -------------------------------------------------------------------------

// The peer program (bench/peers/plain_pages.cpp), pinned where this process is: each "switch"
// line opens its page once and answers with the milliseconds to the drawn page and its rows.
class PlainPages {
public:
    void start(const std::string& url, const std::string& request) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        const std::string program =
            QCoreApplication::applicationDirPath().toStdString() + "/kd-plain-pages";
        std::vector<std::string> args = {program, url, kSecret, request};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            std::exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_to = fdopen(toChild[1], "w");
        m_from = fdopen(fromChild[0], "r");
    }
    void stop() {
        if (m_to != nullptr) {
            std::fclose(m_to);
            std::fclose(m_from);
            waitpid(m_pid, nullptr, 0);
            m_to = nullptr;
        }
    }
    Switch open() {
        std::fputs("switch\n", m_to);
        std::fflush(m_to);
        Switch s;
        if (std::fscanf(m_from, "%lf %d", &s.ms, &m_rows) != 2) {
            std::fprintf(stderr, "the plain page program did not answer\n");
            std::exit(1);
        }
        return s;
    }
    int rows() const { return m_rows; }

private:
    pid_t m_pid = 0;
    FILE* m_to = nullptr;
    FILE* m_from = nullptr;
    int m_rows = 0;
};

PlainPages g_plain;

// --- the pairs ---------------------------------------------------------------------------------

struct Series {
    std::vector<double> console, plain, ratio, stall, stallCpu;
};
Series g_again;
Series g_first;
int g_rows = 0;

// The console up, each page opened once, and the plain page's request taken from the console's.
void prepare() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    startConsole();
    enterBackOffice();
    consoleSwitch(kOther, "@agentSlist:list");
    consoleSwitch(kPage, "@cardSlist:list");
    // The plain page sends the console page's own request, as the stand-in got it.
    g_plain.start(service().baseUrl() + "user/" + kApi, service().lastRequest(kApi)->dataText);
    g_plain.open();  // its first opening, outside the figures as the console's is
}

Switch consoleOpening(bool first) {
    if (first) {
        enterBackOffice();
    }
    consoleSwitch(kOther, "@agentSlist:list");
    const Switch s = consoleSwitch(kPage, "@cardSlist:list");
    g_rows = listedRows("@cardSlist:list");
    return s;
}

Switch plainOpening() {
    return g_plain.open();
}

void runPairs(benchmark::State& state, bool first, Series& series) {
    prepare();
    bool consoleFirst = true;
    for (auto _ : state) {
        Switch console;
        Switch plainPage;
        if (consoleFirst) {
            console = consoleOpening(first);
            plainPage = plainOpening();
        } else {
            plainPage = plainOpening();
            console = consoleOpening(first);
        }
        consoleFirst = !consoleFirst;
        series.console.push_back(console.ms);
        series.plain.push_back(plainPage.ms);
        series.ratio.push_back(console.ms / plainPage.ms);
        series.stall.push_back(console.stall);
        series.stallCpu.push_back(console.stallCpu);
        state.SetIterationTime(console.ms / 1000.0);
    }
    state.counters["rows"] = g_rows;
    state.counters["plain_rows"] = g_plain.rows();
    state.counters["ratio"] = quartiles(series.ratio).median;
    state.counters["stall_ms"] = quartiles(series.stall).median;
    state.counters["stall_worst_ms"] = quartiles(series.stall).max;
    state.counters["step_ms"] = quartiles(series.stallCpu).median;
    state.counters["step_worst_ms"] = quartiles(series.stallCpu).max;
}

void BM_PageOpenedAgain(benchmark::State& state) {
    runPairs(state, false, g_again);
}
BENCHMARK(BM_PageOpenedAgain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSwitches);

void BM_PageFirstOpening(benchmark::State& state) {
    runPairs(state, true, g_first);
}
BENCHMARK(BM_PageFirstOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSwitches);

void printSeries(const char* title, const Series& s) {
    if (s.console.empty()) {
        return;
    }
    std::printf("\n%s, %zu alternating pairs      median  quartiles        min-max\n", title,
                s.console.size());
    printQuartiles("console page (ms)", s.console);
    printQuartiles("plain Qt page (ms)", s.plain);
    printQuartiles("ratio per pair", s.ratio);
    printQuartiles("idle stall, wall (ms)", s.stall);
    printQuartiles("idle step, thread time (ms)", s.stallCpu);
}

}  // namespace

// KD_BENCH_SIDE=console|first|plain with KD_BENCH_SWITCHES=n: n openings of that side only and
// no benchmark, for whole-run comparisons against each other and against n=0.
int runOneSide(int argc, char** argv, const std::string& side, int switches) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kd::kit::init(argc, argv);
    prepare();
    for (int i = 0; i < switches; ++i) {
        if (side == "plain") {
            plainOpening();
        } else {
            consoleOpening(side == "first");
        }
    }
    g_plain.stop();
    kd::kit::shutdown();
    return 0;
}

int main(int argc, char** argv) {
    if (const char* side = std::getenv("KD_BENCH_SIDE")) {
        const char* count = std::getenv("KD_BENCH_SWITCHES");
        return runOneSide(argc, argv, side, count ? std::atoi(count) : 0);
    }
    const int rc = runKitBenchmarks(argc, argv);
    g_plain.stop();
    printSeries("opened again (prepared copy)", g_again);
    printSeries("first opening (no copy)", g_first);
    return rc;
}
