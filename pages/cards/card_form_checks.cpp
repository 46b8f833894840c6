/*
 * Checks the card-type and card-key forms field by field, returning the first failing field's
 * message at once. It also gives what the minutes and points edits are rewritten to, and the key
 * head with its spaces stripped. Numbers come in as optionals, so a field that is no number fails
 * at its own place in the order.
 */
#include "pages/cards/card_form_checks.h"

#include "service/amount_text.h"
#include "service/codecs.h"
#include "service/text_checks.h"

namespace kd {

namespace {

// Tolerance for the upper bounds of points: a value over a bound by less than this still passes.
constexpr double kSlack = 1e-7;
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

}  // namespace

std::string cardTypeFormProblem(const CardTypeFields& fields) {
    const std::size_t nameLength = gbkLength(fields.name);
    if (fields.appId == 0) {
        return "请选择软件.";
    }
    // The name is measured in code page 936 bytes and must be 1 to 20 long.
    if (nameLength < 1 || nameLength > 20) {
        return "请输入小于20位的卡类名称.";
    }
    if (!fields.time || *fields.time > kCardTypeMostMinutes) {
        return std::string(kCardTypeTimeText);
    }
    // Only an upper bound applies, so negative points pass; 99999999.00000005 passes because it is
    // over by less than the slack.
    if (!fields.tally || *fields.tally - 99999999.0 > kSlack) {
        return std::string(kCardTypeTallyText);
    }
    if (!fields.open || *fields.open < 0 || *fields.open > 50) {
        return std::string(kCardTypeOpenText);
    }
    if (gbkLength(fields.remarks) > 400) {
        return "请输入长度小于400的用户备注.";
    }
    return {};
}

std::string clampedCardTypeMinutes(std::string_view text) {
    const std::optional<std::int64_t> minutes = readTypedInteger(text);
    if (!minutes) {
        return std::string(text);
    }
    // 6000000 becomes "5256000"; 100 stays "100".
    return *minutes <= kCardTypeMostMinutes ? std::to_string(*minutes)
                                            : std::to_string(kCardTypeMostMinutes);
}

std::string clampedCardTypeTally(std::string_view text) {
    const std::optional<double> tally = readTypedAmount(text);
    if (!tally) {
        return std::string(text);
    }
    // Above 999999 (beyond the slack) the edit gets "999999.00"; any other number is written with
    // two decimals.
    return *tally - 999999.0 > kSlack ? "999999.00" : twoDecimals(*tally);
}

std::string cardKeyHeadWithoutSpaces(std::string_view head) {
    std::string out;
    out.reserve(head.size());
    // A full-width space is skipped as one whole three-byte unit: "a b" plus a full-width space
    // and "c" gives "abc".
    for (std::size_t at = 0; at < head.size();) {
        if (head[at] == ' ') {
            ++at;
        } else if (head.substr(at, kFullWidthSpace.size()) == kFullWidthSpace) {
            at += kFullWidthSpace.size();
        } else {
            out += head[at++];
        }
    }
    return out;
}

std::string cardKeyAddProblem(const CardKeyAddFields& fields) {
    // The head is checked after its spaces are removed, so a head of only spaces is empty and
    // passes both head checks.
    const std::string head = cardKeyHeadWithoutSpaces(fields.head);
    if (fields.appId == 0) {
        return "请选择软件.";
    }
    if (fields.cardTypeId == 0) {
        return "请选择卡类.如果没有请前往卡类列表创建卡类.";
    }
    if (!head.empty() && isChineseText(head, 0)) {
        return "自定义头不能包含中文";
    }
    if (gbkLength(head) > 4) {
        return "自定义头长度范围在1-4位之间.";
    }
    if (!fields.count || *fields.count < 1 || *fields.count > 100) {
        return std::string(kCardKeyCountText);
    }
    if (gbkLength(fields.remarks) > 400) {
        return "请输入长度小于400的卡密备注.";
    }
    return {};
}

}  // namespace kd
