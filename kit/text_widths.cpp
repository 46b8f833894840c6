#include "kit/text_widths.h"

#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kd::kit::detail {
namespace {

constexpr int kAscii = 128;
// Texts remembered whole at most (then forgotten together): a whole column's texts repeat
// (states, kinds), but a long run must not keep every text it ever showed.
constexpr std::size_t kShapedKept = 4096;

}  // namespace

TextWidths::TextWidths(const QFont& font)
    : m_font(font), m_metrics(font), m_advances(kAscii, -1.0), m_pairs(kAscii * kAscii) {}

TextWidths& TextWidths::of(const QFont& font) {
    // Compared whole, not by QFont::key() (which writes the font out as text on every call).
    static std::vector<std::pair<QFont, std::unique_ptr<TextWidths>>> all;
    for (auto& [known, widths] : all) {
        if (known == font) {
            return *widths;
        }
    }
    all.emplace_back(font, std::make_unique<TextWidths>(font));
    return *all.back().second;
}

qreal TextWidths::advanceOf(unsigned char c) {
    qreal& advance = m_advances[c];
    if (advance < 0) {
        advance = m_metrics.horizontalAdvance(QString(QChar(c)));
    }
    return advance;
}

const TextWidths::Pair& TextWidths::pairOf(unsigned char a, unsigned char b) {
    Pair& pair = m_pairs[static_cast<std::size_t>(a) * kAscii + b];
    if (pair.known != 0) {
        return pair;
    }
    const QChar both[2] = {QChar(a), QChar(b)};
    QTextLayout layout(QString(both, 2), m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    pair.known = -1;
    if (runs.size() == 1 && runs.front().glyphIndexes().size() == 2) {
        // Two glyphs: where the second stands says what became of the first's advance.
        const QList<QPointF> at = runs.front().positions();
        const qreal firstAdvance = at[1].x() - at[0].x();
        const qreal total = m_metrics.horizontalAdvance(QString(both, 2));
        pair.first = firstAdvance - advanceOf(a);
        pair.second = total - firstAdvance - advanceOf(b);
        pair.known = 1;
    }
    return pair;
}

std::optional<TextWidths::Sums> TextWidths::asciiSums(std::string_view text, std::size_t head) {
    Sums sums;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= kAscii || c < 0x20) {
            return std::nullopt;
        }
        qreal advance = advanceOf(c);
        if (i > 0) {
            const Pair& pair = pairOf(static_cast<unsigned char>(text[i - 1]), c);
            if (pair.known < 0) {
                return std::nullopt;
            }
            advance += pair.second;
            sums.whole += pair.first;
            sums.head += i - 1 < head ? pair.first : 0;
        }
        sums.whole += advance;
        sums.head += i < head ? advance : 0;
    }
    return sums;
}

int TextWidths::widthOf(std::string_view text, int most) {
    const std::size_t limit = static_cast<std::size_t>(std::max(0, most));
    const std::string_view counted = text.substr(0, std::min(text.size(), limit));
    if (const std::optional<Sums> sums = asciiSums(counted, counted.size())) {
        return static_cast<int>(std::ceil(sums->whole));
    }
    // The first `most` characters lie within these bytes, whatever the characters.
    return shaped(text.substr(0, std::min(text.size(), limit * 4)), most, false);
}

int TextWidths::leadWidthOf(std::string_view text, int first) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, first));
    constexpr std::size_t kSummed = 64;  // keys, accounts and numbers are short
    if (text.size() <= kSummed) {
        if (const std::optional<Sums> sums = asciiSums(text, n)) {
            const int whole = static_cast<int>(std::ceil(sums->whole));
            if (text.size() <= n) {
                return whole;
            }
            // A text that fits is shown whole; else the cut keeps a character while the width
            // up to it (in the text) stays strictly below the room less the "…".
            return std::min(whole, static_cast<int>(std::floor(sums->head + ellipsis())) + 1);
        }
    }
    return shaped(text, first, true);
}

qreal TextWidths::ellipsis() {
    if (m_ellipsis < 0) {
        m_ellipsis = m_metrics.horizontalAdvance(QString(QChar(0x2026)));
    }
    return m_ellipsis;
}

qreal TextWidths::wholeAdvanceOf(const QString& text) {
    // Keyed by the text's own UTF-16 units: measured as given, even a text that is not
    // well-formed.
    const std::string key(reinterpret_cast<const char*>(text.utf16()),
                          static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    const auto known = m_wholeAdvances.find(key);
    if (known != m_wholeAdvances.end()) {
        return known->second;
    }
    if (m_wholeAdvances.size() >= kShapedKept) {
        m_wholeAdvances.clear();
    }
    const qreal advance = m_metrics.horizontalAdvance(text);
    m_wholeAdvances.emplace(key, advance);
    return advance;
}

int TextWidths::shapedWidthOf(const QString& text) {
    return static_cast<int>(std::ceil(wholeAdvanceOf(text)));
}

int TextWidths::roundedWidthOf(const QString& text) {
    // QFontMetrics rounds the same advance to the nearest pixel (halves up).
    return static_cast<int>(std::floor(wholeAdvanceOf(text) + 0.5));
}

int TextWidths::shaped(std::string_view text, int count, bool lead) {
    // Keyed by the kind of width and how many characters count, then the text.
    const int kind = lead ? -count - 1 : count;
    std::string key(reinterpret_cast<const char*>(&kind), sizeof kind);
    key += text;
    const auto known = m_shaped.find(key);
    if (known != m_shaped.end()) {
        return known->second;
    }
    if (m_shaped.size() >= kShapedKept) {
        m_shaped.clear();
    }
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    int width = 0;
    if (!lead) {
        width = static_cast<int>(std::ceil(m_metrics.horizontalAdvance(whole.left(count))));
    } else if (whole.size() <= count) {
        width = static_cast<int>(std::ceil(m_metrics.horizontalAdvance(whole)));
    } else {
        // A cut measures the first thousand characters at most (see measured()).
        const QString line = whole.left(1000);
        const QString head = line.left(count);
        const auto shows = [&](int room) {
            return m_metrics.elidedText(line, Qt::ElideRight, room).startsWith(head);
        };
        width = std::min(
            static_cast<int>(std::ceil(m_metrics.horizontalAdvance(line))),
            static_cast<int>(std::floor(m_metrics.horizontalAdvance(head) + ellipsis())) + 1);
        constexpr int kSearched = 64;  // kerning moves it by a pixel or two
        for (int i = 0; i < kSearched && !shows(width); ++i) {
            ++width;
        }
        for (int i = 0; i < kSearched && width > 0 && shows(width - 1); ++i) {
            --width;
        }
    }
    m_shaped.emplace(std::move(key), width);
    return width;
}

}  // namespace kd::kit::detail
