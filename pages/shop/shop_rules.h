#pragma once
// What the shop and payment forms decide without a window: their bounds and messages (each
// bound and its message name one value), and whether a collection account's payment code fits
// its pay type. Lengths are code page 936 bytes; reals are compared with a slack of 1e-7.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pages/family/form_window.h"
#include "service/json/json_document.h"

namespace kd {

// Goods: a price above 0 (by more than 1e-7) and at most the 9999.99 its message names; a count
// of at most 9999 (the message's 0 is not checked).
inline constexpr double kGoodsHighestPrice = 9999.99;
inline constexpr std::string_view kGoodsPriceText = "请输入范围值在0.01-9999.99之间的销售价格.";
inline constexpr std::string_view kGoodsCountText = "请输入范围值在0-9999之间的销售数量.";
inline constexpr std::string_view kSortText = "请输入范围值小于100的排序.";
inline constexpr std::string_view kRemarksText = "请输入长度小于400的备注.";
// Collection accounts: a count of at most 99999 and an amount limit of at most 99999.99, with
// no lower bound on either.
inline constexpr std::string_view kAccountCountText = "请输入范围在99999以内的次数.";
inline constexpr double kAccountHighestPrice = 99999.99;
inline constexpr std::string_view kAccountPriceText = "请输入范围在99999.99以内的额度.";
// Fixed-amount codes: above 0, at most 99999.99.
inline constexpr double kFixedHighestMoney = 99999.99;
inline constexpr std::string_view kFixedMoneyText = "请输入正确的二维码金额.";
inline constexpr std::string_view kNoCodeText = "请上传没有设置金额的收款码.";
inline constexpr std::string_view kNotAlipayText = "请上传正确的支付宝收款码.";
inline constexpr std::string_view kNotWechatText = "请上传正确的微信收款码.";
// What every WeChat collection code holds.
inline constexpr std::string_view kWechatCodeMarker = "wxp";

// An id picked in a combo: 0 (the first, "choose" item, or none) gives the message.
FieldCheck chosen(std::string message);
// A number no larger than `high` (with a slack of 1e-7), with no lower bound (the sort order,
// a goods count, a collection account's count and price).
FieldCheck atMost(double high, std::string message);
// A real above 0 by more than 1e-7 and at most `high` (the amount of a fixed-amount code).
FieldCheck aboveZeroAtMost(double high, std::string message);

// The rows every shop form ends with: its sort order (goods and categories) and its remarks.
FormField sortField();
FormField remarksField();

// A collection account's pay types.
inline constexpr std::int64_t kAlipayType = 1;
inline constexpr std::int64_t kWechatType = 2;

// The payment code of a collection account against its pay type: empty, or without the type's
// marker (case-sensitive).
std::optional<std::string> paymentCodeProblem(std::string_view code, std::int64_t payType,
                                              std::string_view alipayMarker);

}  // namespace kd
