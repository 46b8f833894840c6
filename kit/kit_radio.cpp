#include "kit/kit_radio.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

#include "kit/own_polish.h"

namespace kd::kit::detail {
namespace {

// The menu's looks: an entry has a 1 px line (unseen) rounded by 6 px, and 11 px of padding
// left and right; with the focus the line is 2 px and white, as plain on the accent of the
// chosen entry as on the dark side, and grows inward, so the text stays where it was.
// A caption is a smaller, bolder text with padding 12 px around it but 2 px below.
constexpr int kEntryLine = 1;
constexpr int kEntryFocusLine = 2;
constexpr int kEntryRadius = 6;
constexpr int kEntryPadding = 11;
constexpr QMargins kCaptionPadding(12, 12, 12, 2);
constexpr int kCaptionPixelSize = 12;
const QColor kEntryText(0xC9, 0xD1, 0xDE);
const QColor kEntryLitText(0xFF, 0xFF, 0xFF);
const QColor kEntryHover(0x2B, 0x39, 0x50);
const QColor kEntryChecked(0x2F, 0x6F, 0xED);
const QColor kEntryFocusColour(0xFF, 0xFF, 0xFF);
const QColor kCaptionText(0x7D, 0x87, 0x97);
constexpr int kTextFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

KitRadio::Paint paintOf(std::string_view classes) {
    while (!classes.empty()) {
        const std::size_t end = std::min(classes.find(' '), classes.size());
        const std::string_view cls = classes.substr(0, end);
        if (cls == "menuEntry") {
            return KitRadio::Paint::MenuEntry;
        }
        if (cls == "menuCaption") {
            return KitRadio::Paint::MenuCaption;
        }
        classes.remove_prefix(std::min(end + 1, classes.size()));
    }
    return KitRadio::Paint::Style;
}

}  // namespace

KitRadio::KitRadio(QWidget* parent, std::string_view classes)
    : QRadioButton(parent), m_paint(paintOf(classes)) {
    if (m_paint == Paint::MenuEntry) {
        setAttribute(Qt::WA_Hover);  // repainted as the mouse comes and goes
    }
}

KitRadio::~KitRadio() = default;

bool KitRadio::event(QEvent* e) {
    return tookOwnPolish(this, e, paintsItself()) || QRadioButton::event(e);
}

QFont KitRadio::captionFont() const {
    QFont f = font();
    f.setPixelSize(kCaptionPixelSize);
    f.setWeight(QFont::DemiBold);
    return f;
}

QRect KitRadio::textRect() const {
    if (m_paint == Paint::MenuCaption) {
        return rect().marginsRemoved(kCaptionPadding);
    }
    return rect().adjusted(kEntryLine + kEntryPadding, kEntryLine, -kEntryLine - kEntryPadding,
                           -kEntryLine);
}

// The sizes the style asked for the menu's radios and caption buttons: an entry's text with a
// pixel of margin, inside its line and padding; a caption's text (an empty one as wide as
// "XXXX") at least 20 px high, as a button's, inside its padding.
QSize KitRadio::sizeHint() const {
    if (!paintsItself()) {
        return QRadioButton::sizeHint();
    }
    if (m_paint == Paint::MenuCaption) {
        constexpr int kLeastHeight = 20;
        const QSize s =
            QFontMetrics(captionFont())
                .size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("XXXX") : text());
        return QSize(s.width(), std::max(s.height(), kLeastHeight)).grownBy(kCaptionPadding);
    }
    QSize s(0, 0);
    if (!text().isEmpty()) {
        s = fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, text()).size() + QSize(1, 1);
    }
    return s.grownBy(
        QMargins(kEntryLine + kEntryPadding, kEntryLine, kEntryLine + kEntryPadding, kEntryLine));
}

QSize KitRadio::minimumSizeHint() const {
    return paintsItself() ? sizeHint() : QRadioButton::minimumSizeHint();
}

bool KitRadio::hitButton(const QPoint& pos) const {
    return paintsItself() ? rect().contains(pos) : QRadioButton::hitButton(pos);
}

void KitRadio::paintEvent(QPaintEvent* e) {
    if (!paintsItself()) {
        QRadioButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (m_paint == Paint::MenuEntry) {
        paintEntry(p);
        return;
    }
    p.setPen(kCaptionText);
    drawLabel(p, captionFont());
}

// The text as QPainter::drawText(textRect(), kTextFlags, text()) places it: one line, left, its
// line height centred, cut at the rect only where it would cross it. The line is laid out once,
// not at every paint (shaping the text was most of what painting the menu cost). A text with a
// mnemonic or a line break is left to drawText.
void KitRadio::drawLabel(QPainter& p, const QFont& font) {
    const QString shown = text();
    const QRect r = textRect();
    if (shown.contains(QLatin1Char('&')) || shown.contains(QLatin1Char('\n'))) {
        p.setFont(font);
        p.drawText(r, kTextFlags, shown);
        return;
    }
    if (shown.isEmpty()) {
        return;
    }
    if (!m_label || m_label->text() != shown || m_label->font() != font) {
        m_label = std::make_unique<QTextLayout>(shown, font, this);
        QTextOption option;
        option.setTextDirection(layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        m_label->setTextOption(option);
        m_label->setCacheEnabled(true);
        m_label->beginLayout();
        QTextLine line = m_label->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_label->endLayout();
    }
    const QTextLine line = m_label->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const QPointF at(r.x(), r.y() + (r.height() - height) / 2);
    const bool cut = !QRectF(r).contains(QRectF(at, QSizeF(line.naturalTextWidth(), height)));
    if (cut) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    line.draw(&p, at);
    if (cut) {
        p.restore();
    }
}

// As the style sheet draws a rounded line: edge by edge, bottom, right, left, top (where they
// meet, the later one lies on top), each a band between its corners and a quarter of each
// corner's arc, drawn with a square-capped pen of the line's width.
void KitRadio::paintFocusLine(QPainter& p) {
    constexpr qreal pw = kEntryFocusLine;
    constexpr qreal d = 2 * kEntryRadius - pw;  // the arcs' circle, through the line's middle
    const qreal w = width();
    const qreal h = height();
    const qreal nearX = pw / 2;
    const qreal farX = w - 2 * kEntryRadius + pw / 2;
    const qreal nearY = pw / 2;
    const qreal farY = h - 2 * kEntryRadius + pw / 2;
    struct Arc {
        qreal x;
        qreal y;
        int start;  // in 1/16 degree, as QPainter::drawArc takes them
        int span;
    };
    struct Edge {
        QRectF band;
        Arc arcs[2];
    };
    const Edge edges[] = {
        {{kEntryRadius, h - pw, w - 2 * kEntryRadius, pw},
         {{nearX, farY, -90 * 16, -45 * 16}, {farX, farY, -90 * 16, 45 * 16}}},
        {{w - pw, kEntryRadius, pw, h - 2 * kEntryRadius},
         {{farX, nearY, 45 * 16, -45 * 16}, {farX, farY, 315 * 16, 45 * 16}}},
        {{0, kEntryRadius, pw, h - 2 * kEntryRadius},
         {{nearX, nearY, 135 * 16, 45 * 16}, {nearX, farY, 180 * 16, 45 * 16}}},
        {{kEntryRadius, 0, w - 2 * kEntryRadius, pw},
         {{nearX, nearY, 135 * 16, -45 * 16}, {farX, nearY, 45 * 16, 45 * 16}}},
    };
    QPen pen(kEntryFocusColour, pw);
    pen.setCapStyle(Qt::SquareCap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Edge& edge : edges) {
        p.setPen(Qt::NoPen);
        p.setBrush(kEntryFocusColour);
        p.drawRect(edge.band);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const Arc& arc : edge.arcs) {
            p.drawArc(QRectF(arc.x, arc.y, d, d), arc.start, arc.span);
        }
    }
    p.restore();
}

// As the style sheet draws an entry: its background filled inside the middle of its line (the
// focus line's when it has the focus), the line drawn over it; chosen outweighs hovered.
void KitRadio::paintEntry(QPainter& p) {
    const bool checked = isChecked();
    const bool lit = checked || underMouse();
    const bool focus = hasFocus();
    const QRectF r(rect());
    if (lit) {
        const qreal line = focus ? kEntryFocusLine : kEntryLine;
        const qreal half = line / 2;
        const qreal inner = kEntryRadius - half;
        QPainterPath path;
        path.moveTo(r.x() + kEntryRadius, r.y() + half);
        path.lineTo(r.right() - kEntryRadius, r.y() + half);
        const qreal right = r.right() - half;
        path.arcTo(right - 2 * kEntryRadius + line, r.y() + half, 2 * inner, 2 * inner, 90, -90);
        path.lineTo(right, r.bottom() - kEntryRadius);
        const qreal bottom = r.bottom() - half;
        path.arcTo(right - 2 * kEntryRadius + line, bottom - 2 * kEntryRadius + line, 2 * inner,
                   2 * inner, 0, -90);
        path.lineTo(r.x() + kEntryRadius, bottom);
        const qreal left = r.left() + half;
        path.arcTo(left, r.bottom() - 2 * kEntryRadius + half, 2 * inner, 2 * inner, 270, -90);
        path.lineTo(left, r.top() + kEntryRadius);
        path.arcTo(left, r.y() + half, 2 * inner, 2 * inner, 180, -90);
        path.closeSubpath();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, checked ? kEntryChecked : kEntryHover);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (focus) {
        paintFocusLine(p);
    }
    p.setPen(lit ? kEntryLitText : kEntryText);
    drawLabel(p, font());
}

}  // namespace kd::kit::detail
