// The MD5 of a dropped file against md5sum on the same file: both read it from the page cache,
// in alternating runs; the counter is the ratio of their throughputs (target at least 0.9), and
// the peak memory growth shows the hash takes the same memory whatever the file's size.
//   file_md5_bench [benchmark flags]   a 1 GiB file in the temporary folder (or KD_BENCH_FILE)
//   file_md5_bench --hash PATH         prints the file's MD5, for whole-program timing

#include "service/file_md5.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// posix_spawnp passes it on, so md5sum runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 2^30 bytes, 1 GiB.
constexpr std::int64_t kFileSize = 1LL << 30;

std::string g_path;
// True only when benchFile wrote the file itself, so main never deletes a file named by
// KD_BENCH_FILE.
bool g_ownFile = false;
double g_ratio = 0;
// Stays -1 until BM_ThroughputRatio has finished at least one iteration.
long g_growthKiB = -1;

// On Linux ru_maxrss is the peak resident size in KiB. It never drops, so growth shows only beyond
// the earlier peak.
long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The first call fixes the path for the whole run. A non-empty KD_BENCH_FILE is used as it is;
// otherwise the file is written here.
const std::string& benchFile() {
    if (!g_path.empty()) {
        return g_path;
    }
    if (const char* given = std::getenv("KD_BENCH_FILE"); given != nullptr && *given != '\0') {
        g_path = given;
        return g_path;
    }
    g_path = (fs::temp_directory_path() / ("kd-md5-bench-" + std::to_string(::getpid()))).string();
    g_ownFile = true;
    std::ofstream out(g_path, std::ios::binary);
    std::mt19937_64 engine(7);
    // 2^17 words of 8 bytes make a 1 MiB block, so 1024 writes reach kFileSize; seed 7 makes the
    // content the same on every run.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::int64_t written = 0; written < kFileSize;
         written += static_cast<std::int64_t>(block.size() * sizeof(std::uint64_t))) {
        for (auto& word : block) {
            word = engine();
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
    }
    return g_path;
}

bool runMd5sum(const std::string& path) {
    const char* devNull = "/dev/null";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // md5sum's standard output goes to /dev/null so its line does not mix with the benchmark's
    // output; standard error is left alone.
    posix_spawn_file_actions_addopen(&actions, 1, devNull, O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks md5sum up on PATH.
    const int failed = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a normal exit with status 0 counts as success.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With 11 iterations this is index 5, the exact median.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_FileMd5(benchmark::State& state) {
    const std::string& path = benchFile();
    for (auto _ : state) {
        if (kd::md5OfFile(path).outcome != kd::FileMd5::Outcome::ok) {
            state.SkipWithError("hash failed");
            break;
        }
    }
    // Bytes processed come from the file's size on disk times the finished iterations.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

void BM_Md5sum(benchmark::State& state) {
    const std::string& path = benchFile();
    for (auto _ : state) {
        if (!runMd5sum(path)) {
            state.SkipWithError("md5sum failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

// Alternating runs, so a busy machine weighs on both alike: md5sum time / our time is our
// throughput as a share of md5sum's.
void BM_ThroughputRatio(benchmark::State& state) {
    const std::string& path = benchFile();
    // The warm-up hash also runs before the peak is sampled, so its own buffers are already part
    // of the baseline.
    kd::md5OfFile(path);  // into the page cache
    const long before = peakKiB();
    std::vector<double> ours;
    std::vector<double> theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool a = kd::md5OfFile(path).outcome == kd::FileMd5::Outcome::ok;
        const auto t1 = Clock::now();
        const bool b = runMd5sum(path);
        const auto t2 = Clock::now();
        if (!a || !b) {
            state.SkipWithError("a hash failed");
            break;
        }
        ours.push_back(std::chrono::duration<double>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    if (!ours.empty()) {
        // md5sum at 1.8 s against ours at 2.0 s gives 0.9, the target.
        g_ratio = median(theirs) / median(ours);
        g_growthKiB = peakKiB() - before;
        state.counters["throughput_ratio"] = g_ratio;
        state.counters["ours_ms"] = median(ours) * 1e3;
        state.counters["md5sum_ms"] = median(theirs) * 1e3;
        state.counters["peak_growth_KiB"] = static_cast<double>(g_growthKiB);
    }
}

BENCHMARK(BM_FileMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ThroughputRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

}  // namespace

int main(int argc, char** argv) {
    // Hash-only mode prints "hex  path" like md5sum and returns 1 when the hash fails; it never
    // starts the benchmark library.
    if (argc == 3 && std::strcmp(argv[1], "--hash") == 0) {
        const kd::FileMd5 result = kd::md5OfFile(argv[2]);
        if (result.outcome != kd::FileMd5::Outcome::ok) {
            return 1;
        }
        std::printf("%s  %s\n", result.hex.c_str(), argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio > 0) {
        std::printf(
            "throughput / md5sum's, medians of alternating runs: %.3f (target >= 0.9); "
            "peak memory growth %ld KiB\n",
            g_ratio, g_growthKiB);
    }
    // The file is deleted only when this process created it.
    if (g_ownFile) {
        fs::remove(g_path);
    }
    benchmark::Shutdown();
    return 0;
}
