#pragma once
// The widths of many short texts in one font, as a cut measures them (shaped, in fractional
// advances), without shaping every text: a list measures every row's text of some columns on
// each fill. A text of ASCII characters is the sum of its characters' advances and of what each
// pair of neighbours in it moves them by (kerning, read from the glyphs of the pair shaped once);
// a pair that does more (a ligature) and any other text are shaped, and remembered.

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

    // The width of a text shaped whole, worked out once a text (an eliding text's size is asked
    // for at every pass of the list placing it): rounded up, as QFontMetricsF's is by the cut,
    // and rounded to the nearest pixel, as QFontMetrics gives it.
    int shapedWidthOf(const QString& text);
    int roundedWidthOf(const QString& text);

    // The one set of widths for a font (kept for the run; fonts of list cells are few).
    static TextWidths& of(const QFont& font);

private:
    // What shaping a pair of characters does to their advances: adds `first` to the first's and
    // `second` to the second's; `shape` when it does more than that (joins them).
    struct Pair {
        signed char known = 0;  // 0 not yet shaped, 1 known, -1 shape the texts holding it
        qreal first = 0;
        qreal second = 0;
    };
    // The widths of an ASCII text, whole and of its first `head` characters in it (a character's
    // advance with what its pairs add); none when the text must be shaped.
    struct Sums {
        qreal whole = 0;
        qreal head = 0;
    };

    qreal advanceOf(unsigned char c);
    const Pair& pairOf(unsigned char a, unsigned char b);
    std::optional<Sums> asciiSums(std::string_view text, std::size_t head);
    qreal ellipsis();
    int shaped(std::string_view text, int count, bool lead);

    QFont m_font;
    QFontMetricsF m_metrics;
    std::vector<qreal> m_advances;  // per ASCII character; < 0 until measured
    std::vector<Pair> m_pairs;      // per pair of ASCII characters
    qreal m_ellipsis = -1;
    std::unordered_map<std::string, int> m_shaped;  // texts measured whole
    // Texts given as they are shown, by their UTF-16 units: their advances, shaped whole.
    std::unordered_map<std::string, qreal> m_wholeAdvances;
    qreal wholeAdvanceOf(const QString& text);
};

}  // namespace kd::kit::detail
