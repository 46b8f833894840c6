#pragma once
// What the agent pages decide without a window: the checks of their forms (first failure only,
// lengths in code page 936 bytes, reals with a slack of 1e-7), how an agent's state, id and
// permission set are read from a list row, and the default range of the statistics window.
// No element is touched here.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "service/json/json_document.h"
#include "ui/date_layer.h"

namespace kd {

using CheckMessage = std::optional<std::string_view>;  // nothing: every check passed

// The message as the forms show it.
inline std::optional<std::string> asMessage(const CheckMessage& message) {
    return message ? std::optional<std::string>(*message) : std::nullopt;
}

// --- edit and add windows --------------------------------------------------------------------
enum class AgentForm { edit, add };
// Runs on the request already built ("data.name", "data.userName", "data.pwd", "data.phone",
// "data.qq", "data.remarks"); the add window alone has an account and a password.
CheckMessage checkAgentForm(const JsonDocument& request, AgentForm form);

// --- balance, password ---------------------------------------------------------------------------
// A change of the balance by `amount` (negative deducts; 0, an empty amount included, passes).
CheckMessage checkAgentBalance(double amount, std::string_view remarks);
inline constexpr std::string_view kAgentBalanceRangeText =
    "请输入范围在-999999-999999之间的代理金额.";
CheckMessage checkAgentPassword(std::string_view pwd);

// --- card-type price
// -------------------------------------------------------------------------------
CheckMessage checkAgentPrice(double price, double salePrice, std::int64_t stateId);
inline constexpr std::string_view kAgentPriceRangeText = "请输入范围在0-999999之间的代理价格.";
// The top-level "call" member of the price request: a fixed number, nothing of the program's.
inline constexpr int kAgentPriceCall = 1;

// --- recharge cards ----------------------------------------------------------------------------
CheckMessage checkAgentCardAdd(double amount, std::int64_t count, std::string_view remarks);
inline constexpr std::string_view kAgentCardAmountText = "充值卡金额范围在0.1-9999.99之间.";
inline constexpr std::string_view kAgentCardCountText = "生成数量范围在1-100之间.";

// A sale price as the price form shows it (not typed): the leading number of the text, 0 when it
// has none.
double amountOfText(std::string_view text);

// --- rows of the agent list ------------------------------------------------------------------
// An agent id read from a cell or a context: the integer the text starts with; nothing when that
// is 0 (an empty or non-numeric cell), which no request may carry.
std::optional<std::int64_t> agentIdOfCell(std::string_view cell);
std::optional<std::int64_t> agentIdOfContext(std::string_view contextJson);
inline constexpr std::string_view kBadAgentIdText = "错误的代理id.";

// The ten permission switches, in the order the request sends them.
inline constexpr std::array<std::string_view, 10> kAgentPowerKeys = {
    "agent", "msg", "userData", "mac", "pwd", "pwds", "online", "renew", "userDel", "outCard"};
using AgentPowerSet = std::array<bool, kAgentPowerKeys.size()>;
// The switches of the row's "power" text (a JSON object; a switch is on when its value reads as
// a number other than 0, or is true; a missing key is off; an empty text is every switch off).
// Nothing when another text is not a JSON object: a set that could not be read is never shown,
// nor saved, as "all off".
std::optional<AgentPowerSet> readAgentPower(std::string_view powerText);
inline constexpr std::string_view kPowerUnreadableText = "未能读取该代理的权限,请刷新列表后再试.";

// --- statistics ------------------------------------------------------------------------------
// "%d-%02d-%02d" of the day; the window's range is that day from 00:00:00 to 23:59:59.
std::string dateText(const DateTime& day);
std::pair<std::string, std::string> censusDayRange(const DateTime& now);

}  // namespace kd
