#pragma once
// The one place where a routine the kit runs for the pages (an event handler, a timer's tick, a
// routine handed to the UI thread, a first-paint routine) is kept from ending the console: what
// it throws is caught there and the routine is cut short; the kit goes on (a timer whose tick
// threw stops). The error is logged and given to the fault hook.

#include <exception>
#include <functional>
#include <string_view>

namespace kd::kit {

// Hears what a routine threw (the app shows a toast). Gives back the hook it replaces.
using FaultHook = std::function<void(std::string_view what)>;
FaultHook setFaultHook(FaultHook hook);

// The same guard for a road that does not pass the kit (a file dropped on a window): runs fn;
// false when it threw (logged and told to the hook).
bool runGuarded(std::string_view where, const std::function<void()>& fn);

}  // namespace kd::kit

namespace kd::kit::detail {

void reportFault(std::string_view where, std::string_view what);

// Runs fn; true when it returned, false when it threw (reported).
template <typename Fn>
bool guarded(std::string_view where, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& error) {
        reportFault(where, error.what());
    } catch (...) {
        reportFault(where, "an exception of unknown type");
    }
    return false;
}

}  // namespace kd::kit::detail
