#include "service/version_order.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kd {
namespace {

// The numbers of a dotted version; nothing when the text is anything else. Leading zeros and
// numbers of any length are fine: a number past 18 digits counts as its last 18.
std::optional<std::vector<std::uint64_t>> dottedNumbers(std::string_view text) {
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = (value * 10 + static_cast<std::uint64_t>(c - '0')) % 1000000000000000000ULL;
        }
        numbers.push_back(value);
        if (dot == std::string_view::npos) {
            return numbers;
        }
        start = dot + 1;
    }
}

}  // namespace

bool isNewerVersion(std::string_view offered, std::string_view current) {
    const auto a = dottedNumbers(offered);
    const auto b = dottedNumbers(current);
    if (!a || !b) {
        return offered != current;
    }
    const std::size_t n = std::max(a->size(), b->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t x = i < a->size() ? (*a)[i] : 0;
        const std::uint64_t y = i < b->size() ? (*b)[i] : 0;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

}  // namespace kd
