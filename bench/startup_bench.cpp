// Start-up time: from process start until the login page is shown (offscreen), for the console
// and for a plain Qt program of its own that shows the same login page and asks the same two
// things of the service as it is shown (bench/peers/plain_login.cpp). Both end once their window
// has first been painted. The two run in turn, each pair's ratio counted; the console should
// take at most 1.5 times the plain program's time.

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

#include "bench/bench_stats.h"
#include "tests/standin/standin_service.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "bench-secret";
std::string g_baseUrl;  // the stand-in both ask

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
        static kd::standin::StandinService service(kSecret);
        service.start();
        g_baseUrl = service.baseUrl();
        std::ofstream(d / "config.ini")
            << "[service]\napiBaseUrl=" << g_baseUrl << "\nsigningSecret=" << kSecret << "\n";
        return d;
    }();
    return dir;
}

// Seconds from spawn to exit of one run.
double runOnce(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "KD_EXIT_WHEN_SHOWN=1"};
    if (const char* home = std::getenv("HOME")) {
        env.push_back(std::string("HOME=") + home);
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string path = program.string();
    std::vector<std::string> words = args;
    std::vector<char*> argv = {path.data()};
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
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

std::vector<double> g_console;
std::vector<double> g_plain;
std::vector<double> g_ratio;

// The two programs in turn, which goes first alternating, so that both see the same load.
void BM_StartToLoginPage(benchmark::State& state) {
    const fs::path console = consoleDir() / "kestrel-deck";
    const fs::path plain = binDir() / "kd-plain-login";
    const std::vector<std::string> plainArgs = {g_baseUrl, kSecret};
    bool consoleFirst = true;
    for (auto _ : state) {
        double c = 0;
        double p = 0;
        if (consoleFirst) {
            c = runOnce(console, {});
            p = runOnce(plain, plainArgs);
        } else {
            p = runOnce(plain, plainArgs);
            c = runOnce(console, {});
        }
        consoleFirst = !consoleFirst;
        g_console.push_back(1000.0 * c);
        g_plain.push_back(1000.0 * p);
        g_ratio.push_back(c / p);
        state.SetIterationTime(c);
    }
    state.counters["console_ms"] = quartiles(g_console).median;
    state.counters["plain_ms"] = quartiles(g_plain).median;
    state.counters["ratio"] = quartiles(g_ratio).median;
}
BENCHMARK(BM_StartToLoginPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_console.empty()) {
        std::printf(
            "\nstart to drawn login page, %zu alternating pairs  median  quartiles"
            "          min-max\n",
            g_console.size());
        printQuartiles("console (ms)", g_console);
        printQuartiles("plain Qt login (ms)", g_plain);
        printQuartiles("ratio per pair", g_ratio);
    }
    std::error_code ec;
    fs::remove_all(consoleDir(), ec);
    return 0;
}
