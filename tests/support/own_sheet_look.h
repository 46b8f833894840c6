#pragma once
// Looks the application's style sheet gives a widget by its classes, against the looks a style
// sheet of the widget's own gave it before.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "kit/kit.h"

namespace kd::testing {

// The pixels that differ between two pictures (all of them when the sizes differ).
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

// What the window shows where the widget is: the widget over what lies beneath it.
inline QImage shownPixels(QWidget* w) {
    QWidget* window = w->window();
    return window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage();
}

// The pixels that change when the widget's classes give way to `ownSheet` as a style sheet of
// its own (all but `keptClasses`, which it had before too); the widget keeps that sheet.
inline int pixelsChangedByOwnSheet(QWidget* w, const QString& ownSheet,
                                   const QString& keptClasses = QString()) {
    kit::processEvents();
    const QImage byClass = shownPixels(w);
    w->setProperty("class", keptClasses);
    w->setStyleSheet(ownSheet);
    kit::processEvents();
    return differingPixels(byClass, shownPixels(w));
}

}  // namespace kd::testing
