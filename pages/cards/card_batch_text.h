#pragma once
// The texts of the batch query page: the keys typed one per line (checked by length only, bad
// lines marked in place) and the service's answer grouped as in order, used, locked and
// unknown, each group under a header that counts its keys.

#include <string>
#include <string_view>
#include <vector>

namespace kd {

class JsonDocument;

inline constexpr int kCardBatchMostLines = 500;
inline constexpr std::string_view kCardBatchEnterKeys =
    "请输入要查询的卡密,一行一个,最多可查询500张卡.";
inline constexpr std::string_view kCardBatchTooMany = "卡密一行一个,最多可查询500张卡.";
inline constexpr std::string_view kCardBatchHasBadKeys = "当前查询的卡密中有错误的卡,请检查.";
inline constexpr std::string_view kCardBatchBadMark = "----当前卡密格式不正确";

// Lines of the key edit: each LF ends one; text after the last LF is a line only when it is
// not empty. Views into `text`.
std::vector<std::string_view> cardBatchKeyLines(std::string_view text);

struct CardBatchCheck {
    std::string message;    // the toast when the query cannot be sent; "" when it can
    bool rewrite = false;   // the edit gets `rewritten` (bad lines marked, empty ones gone)
    std::string rewritten;  // every non-empty line + LF
};

// The checks of a query's text, in order: nothing typed (or only line breaks), more than 500
// lines (empty ones count), any non-empty line outside 32-36 code page 936 bytes or carrying
// the bad-line mark.
CardBatchCheck checkCardBatchText(std::string_view text);

// "data.info": element k-1 of line k holds {"cdkey": the line}; empty lines leave nulls.
void addCardBatchKeys(std::string_view text, JsonDocument& request);

// Items of a text whose items are separated by CR LF: 0 for an empty text; a CR LF at the
// very end adds none; an empty item between two counts.
int crLfItemCount(std::string_view text);

// The result box's text from the reply's "data" ("not", "use", "lock", "null").
std::string cardBatchResultText(const JsonDocument& reply);

}  // namespace kd
