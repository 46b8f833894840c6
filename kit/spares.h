#pragma once
// Prepared trees. A layout loaded into an element marked spares="true" (the body that holds the
// back pages) is built again while the loop is idle, as a hidden, polished copy whose elements
// are not registered: no name finds it, no event reaches a page from it. The next load of that
// layout into that element adopts the copy instead of building on the click, and only then
// registers its elements, under new handles, as a build would. A page opened again is thus a
// freshly built one, never a used one put back.
//
// Loads into the elements of a loaded tree (a list's header, a pager) are remembered by layout
// node and prepared inside the copy, ready for the same loads; a list box that showed rows gets
// its row template and as many spare rows as it showed (the rows it recycles anyway).

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "kit/kit.h"
#include "kit/layout_node.h"

namespace kd::kit {

// True while a copy is still to be prepared or a destroyed tree deleted (benchmarks wait for the
// idle work between clicks).
bool sparesPending();
// Tests: prepares every pending copy now, as the idle loop would.
void prepareSpares();
// Tests: one idle step now, as the loop runs it once the console has been quiet.
void prepareSparesStep();
// Tests: the trees of destroyed elements deleted now, as the idle steps would.
void disposeDestroyed();
// Tests: how long an idle step works before it ends after the piece in hand (an element, a
// list's row, a polish); zero makes every step a single piece, a negative budget the loop's own.
void setIdleStepBudget(std::chrono::nanoseconds budget);

}  // namespace kd::kit

namespace kd::kit::detail {

// The layout loaded into `parent` from a prepared copy; 0 when none is ready.
Handle adoptSpare(const std::shared_ptr<const LayoutDoc>& doc, Handle parent);
// A layout has been loaded into `parent` (built or adopted): remembered for the next copy.
void noteLoad(const std::shared_ptr<const LayoutDoc>& doc, Handle parent);

// How a list box of a loaded tree showed its rows: a copy of the tree gets its list ready so.
struct RowWish {
    QString templatePath;
    std::vector<int> elidedIds;
    int elidedWidest = 0;
    int rowHeight = 40;
    int rowSpace = 0;
    int rows = 0;  // the most rows it had built at once
};
void noteRows(Handle list, const RowWish& wish);

// The tree of a destroyed element (not a window) is deleted in idle steps, an element at a time
// from the last: a page left is not taken apart while the next one opens. Called before its
// records go, which name its elements.
void disposeLater(Handle root);

// Every widget below w (depth first, parents before children), but none of a prepared copy
// waiting there.
void forEachWidgetBelow(QWidget* w, const std::function<void(QWidget*)>& fn);

}  // namespace kd::kit::detail
