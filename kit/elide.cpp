#include "kit/elide.h"

#include "kit/dynamic_property.h"
#include "kit/kit_button.h"
#include "kit/text_widths.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace kd::kit::detail {
namespace {

constexpr int kTipLimit = 1000;
long long g_cuts = 0;

QString shown(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        return b->text();
    }
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        return l->text();
    }
    return {};
}

void setShown(QWidget* w, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text() != text)
            b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text() != text)
            l->setText(text);
    }
}

// What of a whole text is measured and cut: a line break would draw its second line over the
// next row.
QString lineOf(const QString& whole) {
    constexpr int kMeasured = 1000;
    const QString head = whole.size() > kMeasured ? whole.left(kMeasured) : whole;
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    };
    if (std::none_of(head.cbegin(), head.cend(), isBreak)) {
        return head;  // most texts: no copy
    }
    QString line = head;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line) {
        if (isBreak(c)) {
            c = u' ';
        }
    }
    return line;
}

}  // namespace

bool isElided(const QWidget* w) {
    return w != nullptr && dynamicProperty(w, "kdElide").toBool();
}

void makeEliding(QWidget* w) {
    w->setProperty("kdElide", true);
    // Narrower than its text when the box has less room (a button's own policy would hold it
    // at its full text).
    w->setSizePolicy(QSizePolicy::Preferred, w->sizePolicy().verticalPolicy());
}

QString wholeText(const QWidget* w) {
    const QVariant whole = dynamicProperty(w, "kdWholeText");
    return whole.isValid() ? whole.toString() : shown(w);
}

QString measured(const QWidget* w) {
    return lineOf(wholeText(w));
}

int measuredWidth(const QWidget* w) {
    return TextWidths::of(w->font()).shapedWidthOf(measured(w));
}

long long cutsWorkedOut() {
    return g_cuts;
}

void applyElide(QWidget* w) {
    ++g_cuts;
    // A text the layout gave (not set since) is kept whole before its first cut.
    const QVariant held = dynamicProperty(w, "kdWholeText");
    const QString all = held.isValid() ? held.toString() : shown(w);
    if (!held.isValid()) {
        w->setProperty("kdWholeText", all);
    }
    const QString whole = lineOf(all);
    // A button keeps its style's padding around the text (what its size hint adds to the
    // shown text); a text keeps its contents margins.
    int room = w->contentsRect().width();
    if (const auto* button = dynamic_cast<const ButtonLook*>(w)) {
        room = button->textRoom();
    }
    // Most texts fit: told by their characters' advances, without shaping them (see TextWidths).
    const QByteArray bytes = whole.toUtf8();
    const bool fits = TextWidths::of(w->font()).widthOf(
                          {bytes.constData(), static_cast<std::size_t>(bytes.size())},
                          static_cast<int>(whole.size())) <= room;
    const QString cut =
        fits ? whole : w->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(0, room));
    setShown(w, cut);
    const bool elided = cut != all;
    const bool wasElided = dynamicProperty(w, "kdElidedTip").toBool();
    if (elided) {
        if (!wasElided) {
            w->setProperty("kdOwnTip", w->toolTip());  // the layout's own tip comes back later
        }
        w->setToolTip(all.size() > kTipLimit ? all.left(kTipLimit) + QStringLiteral("…") : all);
    } else if (wasElided) {
        w->setToolTip(dynamicProperty(w, "kdOwnTip").toString());
    }
    if (elided != wasElided) {
        w->setProperty("kdElidedTip", elided);
    }
}

int elidedExtraWidth(const QWidget* w) {
    // As QFontMetrics measures them, each text shaped once.
    TextWidths& widths = TextWidths::of(w->font());
    return std::max(0, widths.roundedWidthOf(measured(w)) - widths.roundedWidthOf(shown(w)));
}

}  // namespace kd::kit::detail
