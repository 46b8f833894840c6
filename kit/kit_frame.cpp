#include "kit/kit_frame.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "kit/class_look.h"
#include "kit/dynamic_property.h"

namespace kd::kit::detail {
namespace {

// The style sheet's row (kit/style.cpp): white, a pale blue under the mouse, a 1 px line below.
const QColor kRowGround(0xFF, 0xFF, 0xFF);
const QColor kRowHover(0xF5, 0xF8, 0xFE);
const QColor kRowLine(0xEE, 0xF0, 0xF3);

}  // namespace

KitFrame::KitFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}

bool KitFrame::isRow() const {
    return dynamicProperty(this, "kdRow").toBool();
}

bool KitFrame::plain() const {
    if (!dynamicProperty(this, "class").toString().isEmpty()) {
        return false;
    }
    return dynamicProperty(this, "kdKind").toString() == QLatin1String("element") &&
           onlyTheAppStyleSheetReaches(*this);
}

// Whether `e` may change which rules reach a frame drawn through its class's stand-in: a mark
// the stand-in carries, a style sheet, another parent.
bool KitFrame::lookChangedBy(const QEvent* e) const {
    // Only a DynamicPropertyChange can be judged by its name; a StyleChange or ParentChange always
    // counts as a change.
    if (e->type() != QEvent::DynamicPropertyChange) {
        return true;
    }
    const QByteArray name = static_cast<const QDynamicPropertyChangeEvent*>(e)->propertyName();
    return name == "class" || name == "kdRow" || name == "kdKind";
}

bool KitFrame::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Polish: {
            const bool bare = plain();
            // A window never takes a class look; a plain frame needs none, since a row's ground is
            // painted here.
            if (!bare && !isWindow()) {
                m_look = classLook(ClassLook::Type::Box, *this);
                if (m_look != nullptr) {
                    takeClassLook(*this, *m_look);
                }
            }
            if (bare || m_look != nullptr) {
                m_own = true;
                setAttribute(Qt::WA_StyledBackground, false);
                // Returning true keeps the event from QWidget, so the style sheet never works out
                // rules; the polished flag is set by hand in its place.
                setAttribute(Qt::WA_WState_Polished);
                return true;
            }
            break;
        }
        case QEvent::DynamicPropertyChange:
        case QEvent::StyleChange:
        case QEvent::ParentChange:
            if (m_own && (m_look != nullptr ? lookChangedBy(e) : !plain())) {
                // A look of its own now: the style sheet's after all.
                m_own = false;
                m_look = nullptr;
                setAttribute(Qt::WA_StyledBackground, true);
                style()->polish(this);
                update();
            }
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

void KitFrame::paintEvent(QPaintEvent* e) {
    if (m_own && m_look != nullptr) {
        QStyleOption option;
        option.initFrom(this);
        QPainter p(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &p, m_look->standIn);
        return;
    }
    // Frames the style sheet polished, and own-polished frames that are not rows, paint as QWidget
    // does.
    if (!m_own || !isRow()) {
        QWidget::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), underMouse() ? kRowHover : kRowGround);
    // The bottom pixel row is overdrawn with the line colour, so a 30 px row shows 29 px of
    // ground.
    p.fillRect(QRect(0, height() - 1, width(), 1), kRowLine);
}

}  // namespace kd::kit::detail
