#pragma once

namespace kd::testing {

// The source tree the test programs were built from.
const char* builtSourceDir();

}  // namespace kd::testing
