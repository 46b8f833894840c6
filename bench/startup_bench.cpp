// Start-up time: from process start until the first page is shown (offscreen), for the console
// and for a bare Qt window program built from this same file (KD_BARE_WINDOW). Both end once
// their window has first been painted; the console should take at most 1.5 times the bare
// window's time (compared by the medians of runs taken in turn).
#ifdef KD_BARE_WINDOW

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace {

// Ends the program once its first frame is painted, as the console does with KD_EXIT_WHEN_SHOWN.
class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

#else

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Alternates the two programs so that both see the same machine load; reports the ratio of the
// medians, which a stray slow run on a shared machine does not move.
void BM_ConsoleStartToFirstPage(benchmark::State& state) {
    const fs::path console = consoleDir() / "kestrel-deck";
    std::vector<double> bare;
    std::vector<double> consoleRuns;
    for (auto _ : state) {
        bare.push_back(runOnce(binDir() / "kd-bare-window"));
        const double t = runOnce(console);
        consoleRuns.push_back(t);
        state.SetIterationTime(t);
    }
    state.counters["bare_median_ms"] = 1000.0 * median(bare);
    state.counters["console_median_ms"] = 1000.0 * median(consoleRuns);
    state.counters["ratio_to_bare"] = median(consoleRuns) / median(bare);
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
