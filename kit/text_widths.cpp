#include "kit/text_widths.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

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
    static std::map<QString, std::unique_ptr<TextWidths>> all;
    std::unique_ptr<TextWidths>& widths = all[font.key()];
    if (widths == nullptr) {
        widths = std::make_unique<TextWidths>(font);
    }
    return *widths;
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

int TextWidths::widthOf(std::string_view text, int most) {
    const std::size_t limit = static_cast<std::size_t>(std::max(0, most));
    if (text.size() > limit) {
        // The first `most` characters lie within these bytes, whatever the characters.
        text = text.substr(0, std::min(text.size(), limit * 4));
    }
    const std::size_t n = std::min(text.size(), limit);
    qreal sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= kAscii || c < 0x20 ||
            (i > 0 && !addsUp(static_cast<unsigned char>(text[i - 1]), c))) {
            return shaped(text, most);
        }
        sum += advanceOf(c);
    }
    return static_cast<int>(std::ceil(sum));
}

int TextWidths::shaped(std::string_view text, int most) {
    // Keyed by how much of the text counts, then the text.
    std::string key(reinterpret_cast<const char*>(&most), sizeof most);
    key += text;
    const auto known = m_shaped.find(key);
    if (known != m_shaped.end()) {
        return known->second;
    }
    if (m_shaped.size() >= kShapedKept) {
        m_shaped.clear();
    }
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const int width = static_cast<int>(std::ceil(m_metrics.horizontalAdvance(whole.left(most))));
    m_shaped.emplace(std::move(key), width);
    return width;
}

}  // namespace kd::kit::detail
