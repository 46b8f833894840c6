// Start-up time: from process start until the first page is shown (offscreen), for the console
// and for a bare Qt window program built from this same file (KD_BARE_WINDOW). Both end as soon
// as their window is up; the console should take at most 1.5 times the bare window's time.
#ifdef KD_BARE_WINDOW

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 800);
    window.show();
    QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection);
    return app.exec();
}

#else

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/standin/standin_service.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path binDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The console runs from a folder of its own, so the benchmark never touches build/bin/config.ini.
const fs::path& consoleDir() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("kd-startup-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        fs::copy_file(binDir() / "kestrel-deck", d / "kestrel-deck",
                      fs::copy_options::overwrite_existing);
        fs::copy(binDir() / "views", d / "views",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(binDir() / "image", d / "image",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The first page's own requests (captcha, version check) go to the stand-in on loopback.
        static kd::standin::StandinService service("bench-secret");
        service.start();
        std::ofstream(d / "config.ini")
            << "[service]\napiBaseUrl=" << service.baseUrl() << "\nsigningSecret=bench-secret\n";
        return d;
    }();
    return dir;
}

// Seconds from spawn to exit of one run.
double runOnce(const fs::path& program) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "KD_EXIT_WHEN_SHOWN=1"};
    if (const char* home = std::getenv("HOME")) {
        env.push_back(std::string("HOME=") + home);
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        throw std::runtime_error("cannot start " + path);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(path + " did not end cleanly");
    }
    return std::chrono::duration<double>(end - start).count();
}

void BM_BareWindowStart(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(runOnce(binDir() / "kd-bare-window"));
    }
}
BENCHMARK(BM_BareWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Alternates the two programs so that both see the same machine load; reports the ratio.
void BM_ConsoleStartToFirstPage(benchmark::State& state) {
    const fs::path console = consoleDir() / "kestrel-deck";
    double bareTotal = 0;
    double consoleTotal = 0;
    for (auto _ : state) {
        bareTotal += runOnce(binDir() / "kd-bare-window");
        const double t = runOnce(console);
        consoleTotal += t;
        state.SetIterationTime(t);
    }
    state.counters["bare_ms"] = 1000.0 * bareTotal / static_cast<double>(state.iterations());
    state.counters["ratio_to_bare"] = consoleTotal / bareTotal;
}
BENCHMARK(BM_ConsoleStartToFirstPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(consoleDir(), ec);
    return 0;
}

#endif
