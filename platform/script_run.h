#pragma once
// The local test run of a developer's function code: the code, then a call expression, in a
// fresh JavaScript engine with no host objects, in a child process whose memory is bounded and
// which our own watchdog ends when the run takes too long. Runs beside the UI thread: the
// window keeps working while the code runs.

#include <cstdint>
#include <functional>
#include <string>

namespace kd::platform {

struct ScriptRunOutcome {
    enum class Kind {
        value,          // text: the expression's value ("" for undefined or null)
        error,          // text: the engine's error text (syntax error, exception, ...)
        timedOut,       // the watchdog ended it
        outOfMemory,    // the run ended itself abnormally: under its bound, it ran out of memory
        failedToStart,  // the engine could not be started
    };
    Kind kind = Kind::failedToStart;
    std::string text;
};
using ScriptRunDone = std::function<void(const ScriptRunOutcome& outcome)>;

struct ScriptRunLimits {
    int timeoutMs = 1000;                            // from the moment the engine is ready
    std::int64_t memoryBytes = 256LL * 1024 * 1024;  // the run's whole address space
    int startMs = 10000;                             // for the engine to become ready
};
ScriptRunLimits scriptRunLimits();
// Tests: other limits (a long time-out lets a memory test end by its memory bound).
void setScriptRunLimits(const ScriptRunLimits& limits);

// Starts a run and returns at once with its id; `done` later runs on the UI thread, from the
// event loop, exactly once unless the run is cancelled.
std::uint64_t runScript(const std::string& code, const std::string& expression, ScriptRunDone done);
// Ends the run; its `done` is not called. An unknown or finished id: nothing.
void cancelScriptRun(std::uint64_t id);

}  // namespace kd::platform
