// The function window's local run beside the UI thread: how long starting a run holds the UI
// thread, against starting the runner process bare; and how soon the UI loop serves an event
// while a run spins, against the same loop with no run. Starting should cost about what the bare
// start costs, and a spinning run should leave the loop's turn as quick as an idle one.
//
// Alternate them and take medians:
//   build/bin/script_run_bench --benchmark_repetitions=15
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdint>
#include <optional>

#include "platform/script_run.h"

namespace {

constexpr const char* kSpin = "function spin() { while (true) {} }";

// Turns the loop until the posted event has run; its delay in nanoseconds.
std::int64_t turnOfTheLoop() {
    QElapsedTimer clock;
    clock.start();
    std::optional<std::int64_t> served;
    QTimer::singleShot(0, [&] { served = clock.nsecsElapsed(); });
    while (!served) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return *served;
}

// A run that never ends on its own; the watchdog is kept out of the way.
std::uint64_t startSpinning() {
    kd::platform::ScriptRunLimits limits;
    limits.timeoutMs = 600000;
    kd::platform::setScriptRunLimits(limits);
    return kd::platform::runScript(kSpin, "spin()", [](const kd::platform::ScriptRunOutcome&) {});
}

void BM_StartARun(benchmark::State& state) {
    for (auto _ : state) {
        const std::uint64_t id = startSpinning();
        state.PauseTiming();
        kd::platform::cancelScriptRun(id);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StartTheRunnerBare(benchmark::State& state) {
    const QString runner = QCoreApplication::applicationDirPath() + "/kd-script-run";
    for (auto _ : state) {
        QProcess process;
        process.start(runner, {});
        state.PauseTiming();
        process.kill();
        process.waitForFinished();
        state.ResumeTiming();
    }
}

void BM_LoopTurnWhileARunSpins(benchmark::State& state) {
    const std::uint64_t id = startSpinning();
    for (auto _ : state) {
        state.SetIterationTime(static_cast<double>(turnOfTheLoop()) / 1e9);
    }
    kd::platform::cancelScriptRun(id);
    QCoreApplication::processEvents();
}

void BM_LoopTurnIdle(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(static_cast<double>(turnOfTheLoop()) / 1e9);
    }
}

BENCHMARK(BM_StartARun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartTheRunnerBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopTurnWhileARunSpins)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopTurnIdle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
