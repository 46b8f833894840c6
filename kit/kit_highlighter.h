#pragma once
// The code editor's colouring: keywords by word, plus strings, comments and numbers.

#include <QColor>
#include <QHash>
#include <QSyntaxHighlighter>

namespace kd::kit::detail {

class KitHighlighter final : public QSyntaxHighlighter {
public:
    explicit KitHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc) {}
    void addKeyword(const QString& word, const QColor& c);
    // kind: "string", "comment", "number" (others are ignored).
    void setKindColor(const QString& kind, const QColor& c);

protected:
    void highlightBlock(const QString& text) override;

private:
    QHash<QString, QColor> m_keywords;
    QHash<QString, QColor> m_kinds;
};

}  // namespace kd::kit::detail
