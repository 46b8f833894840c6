#include "kit/text_widths.h"

#include <QString>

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
    : m_metrics(font), m_advances(kAscii, -1.0), m_pairs(kAscii * kAscii, 0) {}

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

bool TextWidths::addsUp(unsigned char a, unsigned char b) {
    signed char& known = m_pairs[static_cast<std::size_t>(a) * kAscii + b];
    if (known == 0) {
        const QChar pair[2] = {QChar(a), QChar(b)};
        known =
            m_metrics.horizontalAdvance(QString(pair, 2)) == advanceOf(a) + advanceOf(b) ? 1 : -1;
    }
    return known > 0;
}

// The sum of the advances of an ASCII text each pair of neighbours of which adds up; none when
// the text must be shaped.
std::optional<qreal> TextWidths::asciiSum(std::string_view text) {
    qreal sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= kAscii || c < 0x20 ||
            (i > 0 && !addsUp(static_cast<unsigned char>(text[i - 1]), c))) {
            return std::nullopt;
        }
        sum += advanceOf(c);
    }
    return sum;
}

int TextWidths::widthOf(std::string_view text, int most) {
    const std::size_t limit = static_cast<std::size_t>(std::max(0, most));
    if (const std::optional<qreal> sum = asciiSum(text.substr(0, std::min(text.size(), limit)))) {
        return static_cast<int>(std::ceil(*sum));
    }
    // The first `most` characters lie within these bytes, whatever the characters.
    return shaped(text.substr(0, std::min(text.size(), limit * 4)), most, false);
}

int TextWidths::leadWidthOf(std::string_view text, int first) {
    const std::size_t n = static_cast<std::size_t>(std::max(0, first));
    constexpr std::size_t kSummed = 64;  // keys, accounts and numbers are short
    if (text.size() <= kSummed) {
        if (const std::optional<qreal> whole = asciiSum(text)) {
            const int all = static_cast<int>(std::ceil(*whole));
            if (text.size() <= n) {
                return all;
            }
            // A text that fits is shown whole; else the cut keeps a character while the width
            // up to it stays strictly below the room less the "…".
            const qreal head = *asciiSum(text.substr(0, n));
            return std::min(all, static_cast<int>(std::floor(head + ellipsis())) + 1);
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
