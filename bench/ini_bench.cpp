// Settings lookups in a large config.ini: the start-up reads two sections and the remembered
// login three keys. The file is read once while it stays as it was; a file that has just
// changed is read at each lookup.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini_file.h"

namespace {

namespace fs = std::filesystem;

// A config of about `megabytes` MB: its settings after a long section of other keys.
std::string configOf(int megabytes) {
    const fs::path path = fs::temp_directory_path() / ("kd-ini-bench-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(megabytes) + ".ini");
    std::ofstream out(path, std::ios::binary);
    out << "[filler]\n";
    const std::string line = "key=" + std::string(40, 'x') + "\n";
    for (std::size_t written = 0; written < static_cast<std::size_t>(megabytes) << 20;
         written += line.size()) {
        out << line;
    }
    out << "[service]\napiBaseUrl=http://127.0.0.1/\nsigningSecret=s\n"
        << "[root]\ndevCheck=1\ndevUser=kestrel\ndevPwd=\n";
    out.close();
    // Unchanged for an hour, as a config usually is.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return path.string();
}

void startUpLookups(const std::string& path) {
    benchmark::DoNotOptimize(kd::platform::iniSection(path, "service"));
    benchmark::DoNotOptimize(kd::platform::iniSection(path, "qrIntake"));
    for (const char* key : {"devCheck", "devUser", "devPwd"}) {
        benchmark::DoNotOptimize(kd::platform::iniRead(path, "root", key));
    }
}

void BM_StartUpLookupsInALargeConfig(benchmark::State& state) {
    const std::string path = configOf(static_cast<int>(state.range(0)));
    const fs::file_time_type settled = fs::last_write_time(path);
    bool other = false;
    for (auto _ : state) {
        // Another stamp each time: the first lookup reads the file, the others take it kept.
        other = !other;
        fs::last_write_time(path, settled + std::chrono::seconds(other ? 1 : 0));
        startUpLookups(path);
    }
    fs::remove(path);
}
BENCHMARK(BM_StartUpLookupsInALargeConfig)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
