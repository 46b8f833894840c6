#include "kit/kit_highlighter.h"

namespace kd::kit::detail {

void KitHighlighter::addKeyword(const QString& word, const QColor& c) {
    m_keywords.insert(word, c);
    rehighlight();
}

void KitHighlighter::setKindColor(const QString& kind, const QColor& c) {
    m_kinds.insert(kind, c);
    rehighlight();
}

void KitHighlighter::highlightBlock(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto paint = [&](qsizetype from, qsizetype len, const QColor& c) {
        setFormat(static_cast<int>(from), static_cast<int>(len), c);
    };
    while (i < n) {
        const QChar ch = text[i];
        if (ch == '/' && i + 1 < n && text[i + 1] == '/') {
            if (m_kinds.contains("comment")) {
                paint(i, n - i, m_kinds.value("comment"));
            }
            return;
        }
        if (ch == '"' || ch == '\'') {
            qsizetype j = i + 1;
            while (j < n && text[j] != ch) {
                j += (text[j] == '\\') ? 2 : 1;
            }
            j = std::min(j + 1, n);
            if (m_kinds.contains("string")) {
                paint(i, j - i, m_kinds.value("string"));
            }
            i = j;
            continue;
        }
        if (ch.isLetter() || ch == '_') {
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == '_')) {
                ++j;
            }
            const auto it = m_keywords.constFind(text.mid(i, j - i));
            if (it != m_keywords.constEnd()) {
                paint(i, j - i, it.value());
            }
            i = j;
            continue;
        }
        if (ch.isDigit()) {
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == '.')) {
                ++j;
            }
            if (m_kinds.contains("number")) {
                paint(i, j - i, m_kinds.value("number"));
            }
            i = j;
            continue;
        }
        ++i;
    }
}

}  // namespace kd::kit::detail
