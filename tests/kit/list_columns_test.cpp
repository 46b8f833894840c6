// Column positions of a list: a fill column that needs more than its share (row buttons with
// the service's captions) keeps what it needs and the other fill columns give it up, so no
// column is pushed past the list's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/list_columns.h"

namespace kd::kit::detail {
namespace {

TEST(ListColumns, AFillColumnThatNeedsMoreTakesItFromTheOthersAndNothingPassesTheEdge) {
    struct Case {
        const char* what;
        std::vector<ColumnSpec> specs;
        int width;
    };
    const ColumnSpec tick{.mode = ColumnSpec::Fixed, .px = 40};
    auto fill = [](int weight, int minimum) {
        return ColumnSpec{.mode = ColumnSpec::Fill, .weight = weight, .minimum = minimum};
    };
    const Case cases[] = {
        {"three row buttons last",
         {tick, fill(5, 40), fill(10, 40), fill(6, 40), fill(16, 40), fill(4, 40), fill(10, 40),
          fill(12, 40), fill(14, 150)},
         772},
        {"row buttons in the middle", {tick, fill(10, 40), fill(4, 200), fill(10, 40)}, 500},
        {"two columns over their share", {fill(1, 300), fill(1, 40), fill(8, 250)}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ColumnPlace> places = placeColumns(c.specs, 0, c.width, 0);
        ASSERT_EQ(places.size(), c.specs.size());
        int x = 0;
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE("column " + std::to_string(i));
            EXPECT_EQ(places[i].x, x);
            EXPECT_GE(places[i].width, c.specs[i].minimum);
            x += places[i].width;
        }
        EXPECT_EQ(x, c.width) << "the last column ends at the edge";
    }
}

TEST(ListColumns, SharesFollowTheWeightsWhenEveryColumnHasRoom) {
    const std::vector<ColumnPlace> places =
        placeColumns({{.mode = ColumnSpec::Fixed, .px = 40},
                      {.mode = ColumnSpec::Fill, .weight = 1, .minimum = 40},
                      {.mode = ColumnSpec::Fill, .weight = 3, .minimum = 40}},
                     0, 440, 0);
    EXPECT_EQ(places[0].width, 40);
    EXPECT_EQ(places[1].width, 100);
    EXPECT_EQ(places[2].width, 300);
}

}  // namespace
}  // namespace kd::kit::detail
