#include "pages/shop/shop_rules.h"

#include <utility>

#include "pages/family/kept_value.h"

namespace kd {

FieldCheck chosen(std::string message) {
    return [message = std::move(message)](const JsonDocument& request,
                                          std::string_view path) -> std::optional<std::string> {
        if (request.getInt64(path) == 0) {
            return message;
        }
        return std::nullopt;
    };
}

FieldCheck atMost(double high, std::string message) {
    return [high, message = std::move(message)](
               const JsonDocument& request, std::string_view path) -> std::optional<std::string> {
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
        if (value <= 1e-7 || value > high + 1e-7) {
            return message;
        }
        return std::nullopt;
    };
}

PayKind payKindAt(const JsonDocument& doc, std::string_view path) {
    const KeptValue value = keptAt(doc, path);
    if (value.code) {
        return *value.code == 1   ? PayKind::alipay
               : *value.code == 2 ? PayKind::wechat
                                  : PayKind::unknown;
    }
    // A caption as the list gave it ("支付宝", "微信"), or an item's ("支付宝收款码").
    if (value.caption.starts_with("支付宝")) {
        return PayKind::alipay;
    }
    if (value.caption.starts_with("微信")) {
        return PayKind::wechat;
    }
    return PayKind::unknown;
}

std::optional<std::string> paymentCodeProblem(std::string_view code, PayKind kind,
                                              std::string_view alipayMarker) {
    if (code.empty()) {
        return std::string(kNoCodeText);
    }
    if (kind == PayKind::alipay && code.find(alipayMarker) == std::string_view::npos) {
        return std::string(kNotAlipayText);
    }
    if (kind == PayKind::wechat && code.find(kWechatCodeMarker) == std::string_view::npos) {
        return std::string(kNotWechatText);
    }
    return std::nullopt;
}

FormField sortField() {
    return {.element = "sort",
            .path = "data.sort",
            .kind = FieldKind::integer,
            .from = "sort",
            .check = atMost(100, std::string(kSortText))};
}

FormField remarksField() {
    return {.element = "remarks",
            .path = "data.remarks",
            .kind = FieldKind::multiLine,
            .from = "remarks",
            .check = bytesBetween(0, 400, std::string(kRemarksText))};
}

}  // namespace kd
