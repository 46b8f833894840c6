/*
 * Implements the agent pages' checks and readers. Each check returns the first failing message, or
 * nullopt when every test passes. Text lengths are counted in bytes with gbkLength, and reals are
 * compared with a slack of 1e-7, so a value past a bound only by rounding still passes. The id
 * readers map 0 to nothing, readAgentPower accepts several JSON types per key, and the date
 * helpers build the statistics window's default range.
 */
#include "pages/agents/agent_rules.h"

#include <cmath>
#include <cstdio>

#include "service/codecs.h"
#include "service/json/json_number.h"

namespace kd {

namespace {

constexpr double kSlack = 1e-7;

bool bytesBetween(std::string_view text, std::size_t low, std::size_t high) {
    const std::size_t length = gbkLength(text);
    return length >= low && length <= high;
}

bool emptyOrBytesBetween(std::string_view text, std::size_t low, std::size_t high) {
    return text.empty() || bytesBetween(text, low, high);
}

// Below `low` or above `high` by more than the slack.
bool outside(double value, double low, double high) {
    // Example with low -999999 and high 999999: 999999.00000005 gives value-high = 5e-8, within
    // the slack, so it is not outside. With low 0, -0.5 gives -0.5 < -1e-7, so it is outside.
    return value - low < -kSlack || value - high > kSlack;
}

}  // namespace

CheckMessage checkAgentForm(const JsonDocument& request, AgentForm form) {
    // Bounds are inclusive: an empty name fails, and 20 bytes passes.
    if (!bytesBetween(request.getText("data.name"), 1, 20)) {
        return "请输入小于20位的昵称.";
    }
    if (form == AgentForm::add) {
        if (!bytesBetween(request.getText("data.userName"), 6, 16)) {
            return "请输入6-16位的代理商账号.";
        }
        if (!bytesBetween(request.getText("data.pwd"), 6, 16)) {
            return "请输入6-16位的代理商密码.";
        }
    }
    // Phone and QQ are optional: empty passes, otherwise the byte count must fall within the
    // bounds.
    if (!emptyOrBytesBetween(request.getText("data.phone"), 6, 11)) {
        return "请输入6-11位的手机号码.";
    }
    if (!emptyOrBytesBetween(request.getText("data.qq"), 6, 12)) {
        return "请输入6-12位的QQ号码.";
    }
    if (gbkLength(request.getText("data.remarks")) > 400) {
        return "请输入长度小于400的备注.";
    }
    return std::nullopt;
}

CheckMessage checkAgentBalance(std::optional<double> amount, std::string_view remarks) {
    // A missing amount gets the same message as one out of range. 0 passes.
    if (!amount || outside(*amount, -999999, 999999)) {
        return kAgentBalanceRangeText;
    }
    if (gbkLength(remarks) > 400) {
        return "请输入长度小于400的备注.";
    }
    return std::nullopt;
}

CheckMessage checkAgentPassword(std::string_view pwd) {
    if (!bytesBetween(pwd, 6, 16)) {
        return "请输入6-16位的代理商密码.";
    }
    return std::nullopt;
}

CheckMessage checkAgentPrice(std::optional<double> price, double salePrice, std::int64_t stateId) {
    if (!price) {
        return kAgentPriceRangeText;
    }
    // The sale-price test comes before the range test. Price 12.5 against sale 10 gives 2.5 > 1e-7
    // and fails here, even when it is also out of range.
    if (*price - salePrice > kSlack) {
        return "代理价格不能超过卡类售价.";
    }
    if (outside(*price, 0, 999999)) {
        return kAgentPriceRangeText;
    }
    // A nonzero price is refused while the card type's state id is 0; a price of 0 passes in
    // either state.
    if (std::fabs(*price) > kSlack && stateId == 0) {
        return "代理设置价格时,卡类状态不允许隐藏.";
    }
    return std::nullopt;
}

CheckMessage checkAgentCardAdd(std::optional<double> amount, std::optional<std::int64_t> count,
                               std::string_view remarks) {
    if (!amount || outside(*amount, 0.1, 9999.99)) {
        return kAgentCardAmountText;
    }
    // Integer count, 1 to 100 inclusive, with no slack.
    if (!count || *count < 1 || *count > 100) {
        return kAgentCardCountText;
    }
    if (gbkLength(remarks) > 400) {
        return "请输入长度小于400的卡密备注.";
    }
    return std::nullopt;
}

double amountOfText(std::string_view text) {
    return readDecimalText(text);
}

std::optional<std::int64_t> agentIdOfCell(std::string_view cell) {
    const std::int64_t id = readInt64Text(cell);
    if (id == 0) {
        return std::nullopt;
    }
    return id;
}

// A text that does not parse gives nothing, as does an id that reads as 0.
std::optional<std::int64_t> agentIdOfContext(std::string_view contextJson) {
    JsonDocument context;
    if (!context.parse(contextJson)) {
        return std::nullopt;
    }
    const std::int64_t id = context.getInt64("agentId");
    if (id == 0) {
        return std::nullopt;
    }
    return id;
}

// Example: {"agent":true,"msg":"1","mac":0} turns on agent and msg; mac and the other seven stay
// off. An array or unparsable text leaves all ten off.
AgentPowerSet readAgentPower(std::string_view powerText) {
    AgentPowerSet set{};
    JsonDocument power;
    if (!power.parse(powerText) || power.typeAt() != JsonType::object) {
        return set;
    }
    for (std::size_t i = 0; i < kAgentPowerKeys.size(); ++i) {
        const std::string_view key = kAgentPowerKeys[i];
        switch (power.typeAt(key)) {
            case JsonType::boolean:
                set[i] = power.getBool(key);
                break;
            case JsonType::integer:
            case JsonType::number:
                set[i] = power.getNumber(key) != 0;
                break;
            case JsonType::string:
                // A string counts by its leading number: "1" is on, "0.00" is off.
                set[i] = readDecimalText(power.getText(key)) != 0;
                break;
            default:
                set[i] = false;
                break;
        }
    }
    return set;
}

std::string dateText(const DateTime& day) {
    char buffer[32];
    // %02d pads month and day, so month 3 and day 7 become "03" and "07".
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", day.year, day.month, day.day);
    return buffer;
}

std::pair<std::string, std::string> censusDayRange(const DateTime& now) {
    const std::string day = dateText(now);
    return {day + " 00:00:00", day + " 23:59:59"};
}

}  // namespace kd
