#pragma once
// Strict lookup in GUI tests: the test main fails a test whose code looks up a name that does
// not exist or calls the kit on handle 0.

namespace kd::testing {

// While one of these lives, the kit's miss hook (the GUI test main's strict lookup) stays quiet:
// for the tests of the miss hook itself and of code handed a layout without the element.
inline int& allowedMisses() {
    static int depth = 0;
    return depth;
}
inline bool missesAllowed() {
    return allowedMisses() > 0;
}
struct AllowMisses {
    AllowMisses() { ++allowedMisses(); }
    ~AllowMisses() { --allowedMisses(); }
    AllowMisses(const AllowMisses&) = delete;
    AllowMisses& operator=(const AllowMisses&) = delete;
};

}  // namespace kd::testing
