#pragma once
// The main of a benchmark that drives the real kit: offscreen, the kit started before the
// benchmarks run and shut down after them.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "kit/kit.h"

inline int runKitBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    kd::kit::init(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kd::kit::shutdown();
    return 0;
}
