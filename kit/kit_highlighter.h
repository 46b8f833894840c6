#pragma once
// The code editor's colouring: keywords (words, and operator or punctuation symbols such as
// "===" or "{"), strings, comments (// and /* */), numbers, function names (a name followed by
// "("), other names as variables and "#" lines as macros. A kind without a colour stays plain.

#include <QColor>
#include <QHash>
#include <QSyntaxHighlighter>

namespace kd::kit::detail {

class KitHighlighter final : public QSyntaxHighlighter {
public:
    explicit KitHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}
    void addKeyword(const QString& word, const QColor& c);
    // kind: "string", "comment", "number", "function", "variable", "macro" (others ignored).
    void setKindColor(const QString& kind, const QColor& c);

protected:
    void highlightBlock(const QString& text) override;

private:
    void paint(qsizetype from, qsizetype length, const QString& kind);
    // The end of a /* */ comment that starts at `from` (or continues from the line before).
    qsizetype blockCommentEnd(const QString& text, qsizetype from);

    QHash<QString, QColor> m_keywords;
    QHash<QString, QColor> m_kinds;
    int m_longestSymbol = 0;
};

}  // namespace kd::kit::detail
