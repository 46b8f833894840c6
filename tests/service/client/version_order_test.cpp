// The update check's rule: only a newer version is offered.
#include <gtest/gtest.h>

#include "service/version_order.h"

namespace kd {
namespace {

TEST(VersionOrder, OnlyANewerVersionIsNewer) {
    struct Case {
        const char* offered;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        {"2022.9.21", "2022.9.20", true},
        {"2022.10.1", "2022.9.20", true},  // numbers, not text: 10 > 9
        {"2023.1.1", "2022.12.31", true},
        {"2022.09.20", "2022.9.20", false},  // leading zeros are the same number
        {"2022.9.20", "2022.9.20", false},
        {"2021.1.1", "2022.9.20", false},  // older
        {"2022.9.3", "2022.9.20", false},
        {"2022.9.20.1", "2022.9.20", true},  // a missing part counts as 0
        {"2022.9.20.0", "2022.9.20", false},
        {"2022.9", "2022.9.20", false},
        {"99999999999999999999.1", "2022.9.20", true},
        // Not dotted numbers on either side: any difference is offered.
        {"2022.9.20-beta", "2022.9.20", true},
        {"v2", "2022.9.20", true},
        {"2022..20", "2022.9.20", true},
        {"2022.9.20", "dev", true},
        {"dev", "dev", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewerVersion(c.offered, c.current), c.newer)
            << c.offered << " vs " << c.current;
    }
}

}  // namespace
}  // namespace kd
