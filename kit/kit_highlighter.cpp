#include "kit/kit_highlighter.h"

#include <QTextDocument>

namespace kd::kit::detail {

namespace {

constexpr int kInBlockComment = 1;

bool isNameStart(QChar c) {
    return c.isLetter() || c == '_' || c == '$';
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

}  // namespace

KitHighlighter::KitHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {
    // Crossing the size either way colours or clears every line once.
    QObject::connect(doc, &QTextDocument::contentsChanged, this, [this] {
        // Comparing with the last result keeps an ordinary edit from rehighlighting the whole
        // document.
        if (tooLarge() != m_wasTooLarge) {
            m_wasTooLarge = tooLarge();
            rehighlight();
        }
    });
}

bool KitHighlighter::tooLarge() const {
    return document() != nullptr && document()->characterCount() > kLargestColouredText;
}

void KitHighlighter::addKeyword(const QString& word, const QColor& c) {
    if (word.isEmpty()) {
        return;
    }
    m_keywords.insert(word, c);
    // Only symbols count toward m_longestSymbol: names are found whole by the name scan and looked
    // up directly.
    if (!isNameStart(word[0])) {
        m_longestSymbol = std::max(m_longestSymbol, static_cast<int>(word.size()));
    }
    rehighlight();
}

void KitHighlighter::setKindColor(const QString& kind, const QColor& c) {
    m_kinds.insert(kind, c);
    rehighlight();
}

void KitHighlighter::paint(qsizetype from, qsizetype length, const QString& kind) {
    const auto it = m_kinds.constFind(kind);
    if (it != m_kinds.constEnd()) {
        setFormat(static_cast<int>(from), static_cast<int>(length), it.value());
    }
}

qsizetype KitHighlighter::blockCommentEnd(const QString& text, qsizetype from) {
    const qsizetype close = text.indexOf(QStringLiteral("*/"), from);
    if (close < 0) {
        setCurrentBlockState(kInBlockComment);
        return text.size();
    }
    return close + 2;
}

void KitHighlighter::highlightBlock(const QString& text) {
    // Reset first, so a line left plain, or one that closes its comment, does not carry the
    // comment into the next line.
    setCurrentBlockState(0);
    const qsizetype n = text.size();
    if (n > kLongestColouredLine || tooLarge()) {
        return;
    }
    qsizetype i = 0;
    if (previousBlockState() == kInBlockComment) {
        i = blockCommentEnd(text, 0);
        paint(0, i, "comment");
    }
    // A line that continues a comment is never a macro line, even when the comment closes before a
    // #.
    if (i == 0) {
        qsizetype firstInk = 0;
        while (firstInk < n && text[firstInk].isSpace()) {
            ++firstInk;
        }
        if (firstInk < n && text[firstInk] == '#') {
            paint(firstInk, n - firstInk, "macro");
            return;
        }
    }
    while (i < n) {
        const QChar ch = text[i];
        if (ch == '/' && i + 1 < n && text[i + 1] == '/') {
            paint(i, n - i, "comment");
            return;
        }
        if (ch == '/' && i + 1 < n && text[i + 1] == '*') {
            const qsizetype end = blockCommentEnd(text, i + 2);
            paint(i, end - i, "comment");
            i = end;
            continue;
        }
        if (ch == '"' || ch == '\'' || ch == '`') {
            qsizetype j = i + 1;
            while (j < n && text[j] != ch) {
                // A backslash skips the next character, so an escaped quote stays inside; an
                // unclosed string runs to the line's end, the min below pulling j back to n.
                j += (text[j] == '\\') ? 2 : 1;
            }
            j = std::min(j + 1, n);
            paint(i, j - i, "string");
            i = j;
            continue;
        }
        if (isNameStart(ch)) {
            qsizetype j = i;
            while (j < n && isNamePart(text[j])) {
                ++j;
            }
            const auto keyword = m_keywords.constFind(text.mid(i, j - i));
            if (keyword != m_keywords.constEnd()) {
                setFormat(static_cast<int>(i), static_cast<int>(j - i), keyword.value());
            } else {
                qsizetype k = j;
                while (k < n && (text[k] == ' ' || text[k] == '\t')) {
                    ++k;
                }
                // A name followed, past spaces or tabs, by ( is a function: foo (1) counts; foo at
                // the line's end does not.
                paint(i, j - i, k < n && text[k] == '(' ? "function" : "variable");
            }
            i = j;
            continue;
        }
        if (ch.isDigit()) {
            qsizetype j = i;
            // Letters and dots are taken too, so 0x1F and 1.5e3 are one number, but 1e-3 stops at
            // the minus.
            while (j < n && (text[j].isLetterOrNumber() || text[j] == '.')) {
                ++j;
            }
            paint(i, j - i, "number");
            i = j;
            continue;
        }
        // Symbols: the longest keyword that starts here ("===" before "==" before "=").
        qsizetype matched = 0;
        // With keywords == and === (m_longestSymbol 3), the text ==x tries ==x, then ==, and
        // colours two characters.
        for (qsizetype len = std::min<qsizetype>(m_longestSymbol, n - i); len > 0; --len) {
            const auto keyword = m_keywords.constFind(text.mid(i, len));
            if (keyword != m_keywords.constEnd()) {
                setFormat(static_cast<int>(i), static_cast<int>(len), keyword.value());
                matched = len;
                break;
            }
        }
        // An unknown symbol or a blank advances one character and stays plain.
        i += matched > 0 ? matched : 1;
    }
}

}  // namespace kd::kit::detail
