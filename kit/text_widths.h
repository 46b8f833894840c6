#pragma once
// The widths of many short texts in one font, as a cut measures them (shaped, in fractional
// advances), without shaping every text: a list measures every row's text of some columns on
// each fill. A text of ASCII characters is the sum of its characters' advances once every pair
// of neighbours in it has been seen to add up (no kerning or ligature between them; each pair
// is shaped once); any other text is shaped, and remembered.

#include <QFont>
#include <QFontMetricsF>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kd::kit::detail {

class TextWidths {
public:
    explicit TextWidths(const QFont& font);

    // The width of the first `most` characters of a UTF-8 text, rounded up to a whole pixel.
    int widthOf(std::string_view text, int most);
    // The least room in which a cut (with "…" at its end) shows the first `first` characters of
    // a UTF-8 text: the text's width when it has no more.
    int leadWidthOf(std::string_view text, int first);

    // The one set of widths for a font (kept for the run; fonts of list cells are few).
    static TextWidths& of(const QFont& font);

private:
    qreal advanceOf(unsigned char c);
    bool addsUp(unsigned char a, unsigned char b);
    std::optional<qreal> asciiSum(std::string_view text);
    qreal ellipsis();
    int shaped(std::string_view text, int count, bool lead);

    QFontMetricsF m_metrics;
    std::vector<qreal> m_advances;     // per ASCII character; < 0 until measured
    std::vector<signed char> m_pairs;  // per pair of ASCII characters: 0 unknown, 1 adds up, -1 not
    qreal m_ellipsis = -1;
    std::unordered_map<std::string, int> m_shaped;  // texts measured whole
};

}  // namespace kd::kit::detail
