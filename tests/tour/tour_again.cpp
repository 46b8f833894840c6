// Pages opened a second time, from the copies the console prepares while it is idle: each must
// look as its first opening (the steps of its own area) does.
#include <string>

#include "kit/spares.h"
#include "tests/tour/tour.h"

namespace kd::tour {
namespace {

// Opens the page, leaves it for another once the idle work has made its copy, and opens it
// again: the picture shows the page built from the copy.
std::function<void()> openedAgain(std::string route, std::string other) {
    return [route = std::move(route), other = std::move(other)] {
        for (const std::string& next : {route, other}) {
            go(next);
            waitReplies();
            kit::prepareSpares();  // what the idle loop has done by now, made certain
        }
        go(route);
    };
}

const Area kAgainSteps(
    90, {
            {.name = "again-cards-keys", .show = openedAgain("card/card", "card/cardSlistBatch")},
            {.name = "again-online-list", .show = openedAgain("user/onlineSlist", "card/card")},
            {.name = "again-agents-list", .show = openedAgain("agentList", "user/onlineSlist")},
            {.name = "again-cards-batch", .show = openedAgain("card/cardSlistBatch", "agentList")},
        });

}  // namespace
}  // namespace kd::tour
