/*
 * Turns the batch query's edit text into key lines, checks them before a query, writes them into
 * the request, and builds the result box's text from the reply. Lines are split on LF only, so a
 * CR before an LF stays inside its line. The check gives a rewritten text only when some non-empty
 * line fails. The result text counts each reply group's CR LF items and shows its keys with those
 * CRs dropped.
 */
#include "pages/cards/card_batch_text.h"

#include <string>

#include "service/codecs.h"
#include "service/json/json_document.h"

namespace kd {

namespace {

// Empty items between two separators are kept, but a separator at the very end adds no empty item,
// and an empty text gives no items: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return items;
}

// With one byte per ASCII character, 32 to 36 characters pass, while 31 or 37 fail.
bool isKeyLength(std::string_view line) {
    const std::size_t length = gbkLength(line);
    return length >= 32 && length <= 36;
}

// Only a CR directly followed by LF is dropped: "a\r\nb\r" becomes "a\nb\r".
std::string replaceCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the LF that follows stays
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::vector<std::string_view> cardBatchKeyLines(std::string_view text) {
    return splitOn(text, "\n");
}

CardBatchCheck checkCardBatchText(std::string_view text) {
    CardBatchCheck check;
    const std::vector<std::string_view> lines = cardBatchKeyLines(text);
    bool anyKey = false;
    for (const std::string_view line : lines) {
        anyKey = anyKey || !line.empty();
    }
    // Only line breaks count as nothing typed: there is no key to ask about.
    if (!anyKey) {
        check.message = kCardBatchEnterKeys;
        return check;
    }
    // Empty lines count toward the limit, so 500 keys with one blank line among them are refused.
    if (lines.size() > static_cast<std::size_t>(kCardBatchMostLines)) {
        check.message = kCardBatchTooMany;
        return check;
    }
    for (const std::string_view line : lines) {
        if (line.empty()) {
            continue;
        }
        check.rewritten += line;
        // A line that carries the mark is never a key, however long the mark made it.
        const bool marked = line.find(kCardBatchBadMark) != std::string_view::npos;
        if (marked || !isKeyLength(line)) {
            check.rewrite = true;
            // The test is for any "----", not just the whole mark, so a failing line that already
            // holds four dashes is flagged but gets nothing appended.
            if (line.find("----") == std::string_view::npos) {
                check.rewritten += kCardBatchBadMark;  // marked once, however often it is asked
            }
        }
        check.rewritten += '\n';
    }
    if (check.rewrite) {
        check.message = kCardBatchHasBadKeys;
    } else {
        // With every line passing, the caller gets an empty message and an empty rewritten text.
        check.rewritten.clear();
    }
    return check;
}

void addCardBatchKeys(std::string_view text, JsonDocument& request) {
    const std::vector<std::string_view> lines = cardBatchKeyLines(text);
    // k counts empty lines too, so "a\n\nb" fills info[0] and info[2] and sets nothing at info[1].
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].empty()) {
            request.setText("data.info[" + std::to_string(k) + "].cdkey", lines[k]);
        }
    }
}

int crLfItemCount(std::string_view text) {
    // "a\r\nb\r\n" gives 2, "a\r\n\r\nb" gives 3, "" gives 0.
    return static_cast<int>(splitOn(text, "\r\n").size());
}

std::string cardBatchResultText(const JsonDocument& reply) {
    struct Group {
        const char* member;
        const char* label;
    };
    static constexpr Group kGroups[] = {
        {"data.not", "正常的卡密"},
        {"data.use", "使用的卡密"},
        {"data.lock", "锁定的卡密"},
        {"data.null", "不存在的卡密"},
    };
    static constexpr std::string_view kRule = "--------------------------";
    std::string text;
    bool first = true;
    // Groups appear in the fixed order above, each as rule, label and count, rule, a blank line,
    // then its keys; every group after the first begins on a new line.
    for (const Group& group : kGroups) {
        // A member that is no text (missing, null) holds no keys.
        const std::string keys =
            reply.typeAt(group.member) == JsonType::string ? reply.getText(group.member) : "";
        if (!first) {
            text += '\n';
        }
        first = false;
        text += kRule;
        text += "【";
        text += group.label;
        // The count is taken on the raw text, before its CRs are dropped.
        text += std::to_string(crLfItemCount(keys));
        text += "个】";
        text += kRule;
        text += "\n\n";
        text += replaceCrLf(keys);
    }
    return text;
}

}  // namespace kd
