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
// A number given as none was typed as no number: it fails where its own check stands.
// A change of the balance by `amount` (negative deducts; 0, an empty amount included, passes).
CheckMessage checkAgentBalance(std::optional<double> amount, std::string_view remarks);
inline constexpr std::string_view kAgentBalanceRangeText =
    "请输入范围在-999999-999999之间的代理金额.";
CheckMessage checkAgentPassword(std::string_view pwd);

// --- card-type price
// -------------------------------------------------------------------------------
CheckMessage checkAgentPrice(std::optional<double> price, double salePrice, std::int64_t stateId);
inline constexpr std::string_view kAgentPriceRangeText = "请输入范围在0-999999之间的代理价格.";
// The top-level "call" member of the price request: a fixed number, nothing of the program's.
inline constexpr int kAgentPriceCall = 1;

// --- recharge cards ----------------------------------------------------------------------------
CheckMessage checkAgentCardAdd(std::optional<double> amount, std::optional<std::int64_t> count,
                               std::string_view remarks);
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
// a number other than 0, or is true). A missing key is off, and so is every switch of a text
// that is no JSON object (empty, or one that does not parse): the window still opens, so the
// developer can set them again.
AgentPowerSet readAgentPower(std::string_view powerText);

// --- statistics ------------------------------------------------------------------------------
// "%d-%02d-%02d" of the day; the window's range is that day from 00:00:00 to 23:59:59.
std::string dateText(const DateTime& day);
std::pair<std::string, std::string> censusDayRange(const DateTime& now);

}  // namespace kd
