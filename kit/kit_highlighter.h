#pragma once
// The code editor's colouring: keywords (words, and operator or punctuation symbols such as
// "===" or "{"), strings, comments (// and /* */), numbers, function names (a name followed by
// "("), other names as variables and "#" lines as macros. A kind without a colour stays plain.
// Colours cost layout: a line longer than kLongestColouredLine, and every line of a text longer
// than kLargestColouredText, stays plain, so the editor keeps painting with any text; a text
// that shrinks below the size is coloured again.

#include <QColor>
#include <QHash>
#include <QSyntaxHighlighter>

namespace kd::kit::detail {

class KitHighlighter final : public QSyntaxHighlighter {
public:
    static constexpr qsizetype kLongestColouredLine = 4096;  // characters
    static constexpr int kLargestColouredText = 200'000;     // characters
    explicit KitHighlighter(QTextDocument* doc);
    void addKeyword(const QString& word, const QColor& c);
    // kind: "string", "comment", "number", "function", "variable", "macro" (others ignored).
    void setKindColor(const QString& kind, const QColor& c);

protected:
    void highlightBlock(const QString& text) override;

private:
    void paint(qsizetype from, qsizetype length, const QString& kind);
    // The end of a /* */ comment that starts at `from` (or continues from the line before).
    qsizetype blockCommentEnd(const QString& text, qsizetype from);

    bool tooLarge() const;

    QHash<QString, QColor> m_keywords;
    QHash<QString, QColor> m_kinds;
    int m_longestSymbol = 0;
    bool m_wasTooLarge = false;
};

}  // namespace kd::kit::detail
