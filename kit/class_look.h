#pragma once
// What the application's style sheet gives a push button, a text or a box of a class, worked out
// once on a stand-in of that class: a page's toolbar and pager buttons and its texts are made
// afresh on every first opening, and working out each one's style rules at its polish (and again
// for each state it is drawn in) was a quarter of what showing a new page cost. A kit button or
// text that the application's style sheet alone reaches takes this look instead of its own polish,
// and draws as the style sheet draws the stand-in.
//
// A stand-in carries the widget's class and marks (kind, row) and sits under a parent of the
// widget's parent's class: the style sheet's rules for buttons, texts and boxes look at the
// widget and its parent only (kit/style.cpp), but for a scroll area's content.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSize>
#include <QWidget>

#include <array>

namespace kd::kit::detail {

struct ClassLook {
    enum class Type { PushButton, Text, Box };

    QWidget* standIn = nullptr;  // polished, never shown
    QFont font;
    QPalette palette;
    QSize iconSize;
    // The size limits the style sheet's polish sets (-1: none): least width and height, most
    // width and height.
    std::array<int, 4> limits{-1, -1, -1, -1};
    // Hovering changes its look.
    bool hover = false;
    // A push button tracks the mouse to show its hover look only over its ground.
    bool mouseTracking = false;
    // A text drawn as its text alone: no background, border or padding.
    bool bareText = false;
};

// Whether no style sheet but the application's reaches `w`: none of its own, and none of an
// ancestor's (which gives it a style of its own).
bool onlyTheAppStyleSheetReaches(const QWidget& w);

// The look of `w` (a push button, a label or a plain widget) by its class, marks and its
// parent's class; null when rules other than the application's reach it (a style sheet of its
// own or of an ancestor).
const ClassLook* classLook(ClassLook::Type type, const QWidget& w);

// The look of `w`'s class, whatever style sheets reach it.
const ClassLook& lookOf(ClassLook::Type type, const QWidget& w);

// Gives `w` what the style sheet's polish gives its class: the font, the icon size of a button,
// the size limits, hover events.
void takeClassLook(QWidget& w, const ClassLook& look);

}  // namespace kd::kit::detail
