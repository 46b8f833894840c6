#include "kit/guard.h"

#include <string>
#include <utility>

#include "service/log.h"

namespace kd::kit {

namespace {

FaultHook& faultHook() {
    static FaultHook hook;
    return hook;
}

}  // namespace

FaultHook setFaultHook(FaultHook hook) {
    std::swap(faultHook(), hook);
    return hook;
}

bool runGuarded(std::string_view where, const std::function<void()>& fn) {
    return detail::guarded(where, fn);
}

namespace detail {

void reportFault(std::string_view where, std::string_view what) {
    logLine("ui", std::string(where) + " threw: " + std::string(what));
    // Taken out while it runs: a hook that throws (or faults again) is not called again.
    FaultHook hook = std::exchange(faultHook(), FaultHook());
    if (!hook) {
        return;
    }
    try {
        hook(what);
    } catch (...) {
        logLine("ui", "the fault hook threw");
    }
    if (!faultHook()) {
        faultHook() = std::move(hook);
    }
}

}  // namespace detail

}  // namespace kd::kit
