#pragma once
// Elements with elide="true": one line, cut with "…" to the width their box gives them, the
// whole text as their tooltip. They ask for the width of the whole text but take less without
// complaint, so a long text never widens a page beyond its window.

#include <QString>
#include <QWidget>

namespace kd::kit::detail {

bool isElided(const QWidget* w);
// Makes a button or shape text elide from now on (elide="true" of a layout).
void makeEliding(QWidget* w);
// The whole text of an eliding element (kit::text gives it).
QString wholeText(const QWidget* w);
// What of it is measured and cut: its first characters (the rest never shows), on one line.
QString measured(const QWidget* w);
// The width of what is measured, shaped and rounded up (worked out once a text and font).
int measuredWidth(const QWidget* w);
// Shows the whole text cut to the element's width now (after a new text or a resize).
void applyElide(QWidget* w);
// How many cuts applyElide has worked out since the start (tests: a cell is cut once a width).
long long cutsWorkedOut();
// How much wider than its shown text the element would be with the whole text.
int elidedExtraWidth(const QWidget* w);

}  // namespace kd::kit::detail
