#pragma once
// What the screen shows of a widget (its window's backing store, not a fresh paint), and how
// often a widget is painted.

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QScreen>
#include <QWidget>

namespace kd::testing {

// The pixels the screen shows where `w` lies in its window, as they are now.
inline QImage shownOnScreen(QWidget* w) {
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Counts the paints of the widgets it is installed on.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

}  // namespace kd::testing
