/*
 * Builds the shop forms' field checks as closures that keep their bound and their message. Each
 * check returns the message when the value at the path fails, and nullopt otherwise. The file also
 * judges a collection account's payment code against its pay type. sortField and remarksField are
 * the shared form rows built from these checks.
 */
#include "pages/shop/shop_rules.h"

#include <utility>

namespace kd {

FieldCheck chosen(std::string message) {
    return [message = std::move(message)](const JsonDocument& request,
                                          std::string_view path) -> std::optional<std::string> {
        // Only 0 fails, so any other id, even a negative one, passes.
        if (request.getInt64(path) == 0) {
            return message;
        }
        return std::nullopt;
    };
}

FieldCheck atMost(double high, std::string message) {
    return [high, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        // The slack lets rounding pass. With high 9999, a value of 9999.00000001 passes, while
        // 9999.01 fails.
        if (request.getNumber(path) > high + 1e-7) {
            return message;
        }
        return std::nullopt;
    };
}

FieldCheck aboveZeroAtMost(double high, std::string message) {
    return [high, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
        const double value = request.getNumber(path);
        // With high 99999.99, a value of 0 or less fails, 0.01 passes, 99999.99 passes and 100000
        // fails.
        if (value <= 1e-7 || value > high + 1e-7) {
            return message;
        }
        return std::nullopt;
    };
}

std::optional<std::string> paymentCodeProblem(std::string_view code, std::int64_t payType,
                                              std::string_view alipayMarker) {
    // Emptiness is checked first, so an empty code gets kNoCodeText whatever its type.
    if (code.empty()) {
        return std::string(kNoCodeText);
    }
    // A pay type other than kAlipayType or kWechatType gets no marker check, so any code that is
    // not empty passes.
    if (payType == kAlipayType && code.find(alipayMarker) == std::string_view::npos) {
        return std::string(kNotAlipayText);
    }
    if (payType == kWechatType && code.find(kWechatCodeMarker) == std::string_view::npos) {
        return std::string(kNotWechatText);
    }
    return std::nullopt;
}

// The sort order may be at most 100, with the 1e-7 slack, and has no lower bound.
FormField sortField() {
    return {.element = "sort",
            .path = "data.sort",
            .kind = FieldKind::integer,
            .from = "sort",
            .check = atMost(100, std::string(kSortText))};
}

// Remarks may be empty, and at most 400 bytes long.
FormField remarksField() {
    return {.element = "remarks",
            .path = "data.remarks",
            .kind = FieldKind::multiLine,
            .from = "remarks",
            .check = bytesBetween(0, 400, std::string(kRemarksText))};
}

}  // namespace kd
