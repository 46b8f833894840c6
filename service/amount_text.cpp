#include "service/amount_text.h"

#include <cmath>
#include <cstdio>

#include "service/json/json_number.h"

namespace kd {

namespace {
constexpr double kSlack = 1e-7;
}  // namespace

std::string twoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text(buffer);
    if (text == "-0.00") {
        text = "0.00";
    }
    return text;
}

double realOfText(std::string_view text) {
    return readFoldedDecimalText(text);
}

bool pointsWithinLimit(double points) {
    // A NaN compares false both ways: refused too.
    return points - kPointsLimit <= kSlack && points + kPointsLimit >= -kSlack;
}

}  // namespace kd
