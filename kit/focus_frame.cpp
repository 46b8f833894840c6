/*
 * Gives a scroll view one frame child, named so that addFocusFrame finds it and never adds a
 * second. The frame filters its view's events. On focus in it covers the view's rect, shows itself
 * and is raised above its siblings. On focus out it hides, and on a resize it follows the view's
 * size. It paints a 2 px rounded outline.
 */
#include "kit/focus_frame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace kd::kit::detail {
namespace {

// Lies over the whole view, takes no pointer input and paints only the frame.
class FocusFrame final : public QWidget {
public:
    explicit FocusFrame(QAbstractScrollArea* view) : QWidget(view), m_view(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("kdFocusFrame"));
        hide();
        // The filter sits on the view itself, so the frame hears the view's focus and resize
        // events.
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view) {
            switch (event->type()) {
                case QEvent::FocusIn:
                    setGeometry(m_view->rect());
                    show();
                    raise();
                    break;
                case QEvent::FocusOut:
                    hide();
                    break;
                case QEvent::Resize:
                    setGeometry(m_view->rect());
                    break;
                default:
                    break;
            }
        }
        // Always false: the view still handles every event it gets.
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x2F, 0x6F, 0xED), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 px because the 2 px pen is centred on the path, which keeps the whole line
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }

private:
    QAbstractScrollArea* m_view;
};

}  // namespace

void addFocusFrame(QAbstractScrollArea* view) {
    // Direct children only, so a frame that belongs to a nested view does not count.
    if (view->findChild<QWidget*>(QStringLiteral("kdFocusFrame"), Qt::FindDirectChildrenOnly) ==
        nullptr) {
        new FocusFrame(view);
    }
}

}  // namespace kd::kit::detail
