/*
 * Builds the filter window's checks as closures that capture their keys, bounds and message. Each
 * closure returns the message when the filter fails it and nothing when it passes. Some checks
 * apply only while a comparison member of the filter is nonzero, or only when it equals a range
 * code.
 */
#include "pages/family/screen_checks.h"

#include <utility>

#include "service/amount_text.h"
#include "service/codecs.h"

namespace kd {

namespace {

// Widens each bound, so an amount typed exactly at a limit still passes if its parsed double lands
// a hair beyond the limit's double.
constexpr double kSlack = 1e-7;

// An empty compareKey means the check always applies; otherwise comparison code 0 turns it off.
bool compared(const JsonDocument& filter, const std::string& compareKey) {
    return compareKey.empty() || filter.getInt64(compareKey) != 0;
}

}  // namespace

ScreenCheck screenLongerThan(std::string key, std::size_t most, std::string message) {
    return [key = std::move(key), most, message = std::move(message)](
               const JsonDocument& filter) -> std::optional<std::string> {
        // Counts code page 936 bytes, where a CJK character takes two: with most 400, 200 such
        // characters pass and 201 fail.
        if (gbkLength(filter.getText(key)) > most) {
            return message;
        }
        return std::nullopt;
    };
}

ScreenCheck screenEmptyWhenCompared(std::string key, std::string compareKey, std::string message) {
    return [key = std::move(key), compareKey = std::move(compareKey), message = std::move(message)](
               const JsonDocument& filter) -> std::optional<std::string> {
        // Fails only when both hold: a nonzero comparison and an empty text.
        if (filter.getInt64(compareKey) != 0 && filter.getText(key).empty()) {
            return message;
        }
        return std::nullopt;
    };
}

ScreenCheck screenEmptyForRange(std::string key, std::string compareKey, std::int64_t rangeCode,
                                std::string message) {
    return
        [key = std::move(key), compareKey = std::move(compareKey), rangeCode,
         message = std::move(message)](const JsonDocument& filter) -> std::optional<std::string> {
            // Exact match with the range code; any other comparison leaves an empty range end
            // unchecked.
            if (filter.getInt64(compareKey) == rangeCode && filter.getText(key).empty()) {
                return message;
            }
            return std::nullopt;
        };
}

ScreenCheck screenNumberOutside(std::string key, std::string compareKey, double low, double high,
                                std::string message) {
    return
        [key = std::move(key), compareKey = std::move(compareKey), low, high,
         message = std::move(message)](const JsonDocument& filter) -> std::optional<std::string> {
            if (!compared(filter, compareKey)) {
                return std::nullopt;
            }
            const std::optional<double> value = readTypedAmount(filter.getText(key));
            // Text that readTypedAmount cannot read fails as well as an out-of-range value.
            if (!value || *value < low - kSlack || *value > high + kSlack) {
                return message;
            }
            return std::nullopt;
        };
}

ScreenCheck screenIntegerOutside(std::string key, std::int32_t low, std::int32_t high,
                                 std::string message) {
    return [key = std::move(key), low, high, message = std::move(message)](
               const JsonDocument& filter) -> std::optional<std::string> {
        // The value is read as 64 bits and compared with 32-bit bounds, so any text beyond the
        // int32 range fails too.
        const std::optional<std::int64_t> value = readTypedInteger(filter.getText(key));
        if (!value || *value < low || *value > high) {
            return message;
        }
        return std::nullopt;
    };
}

}  // namespace kd
