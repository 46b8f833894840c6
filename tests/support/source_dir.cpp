// The source tree the test programs were built from. Kept in one translation unit so that the
// path is not part of every test object (a compiler cache then serves any checkout of the tree).
#include "tests/support/source_dir.h"

namespace kd::testing {

const char* builtSourceDir() {
    return KD_SOURCE_DIR;
}

}  // namespace kd::testing
