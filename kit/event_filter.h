#pragma once
// Turns Qt input on element widgets into the kit's numbered events, keeps overlay layers over
// their parent and topmost elements above their siblings.

#include <QObject>

#include <vector>

class QWidget;

#include "kit/kit.h"

namespace kd::kit::detail {

class EventFilter final : public QObject {
public:
    static EventFilter* instance();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventFilter() = default;
};

// Qt key -> the key code handlers see (letters and digits as ASCII, Windows codes for the rest).
int keyCodeOf(int qtKey);
int qtKeyOf(int keyCode);
// A width or height the layout (or setSize) fixes: kept when a style sheet's min-width or
// min-height, applied when the widget is polished, lowers the minimum below it.
void fixWidth(QWidget* w, int px);
void fixHeight(QWidget* w, int px);
// The scopes of setKeyButtons, in no order (dead ones are dropped as they are met).
std::vector<Handle>& keyScopes();
struct ElementRec;
// The topmost shown scope of the window (the one drawn above the others), or nullptr.
ElementRec* topKeyScope(QWidget* window);
// Enter (true) or Esc that reached the window unhandled: the topmost shown scope of the window
// takes it. True when a scope took it.
bool pressKeyButton(QWidget* window, bool enter);
// How an overlay child covers its parent: the whole of it, or centred at its own size.
enum class OverlayMode { None, Fill, Center };
// Marks w as an overlay of its parent (None: no longer one); `sized`: its size is fixed (set by
// the layout or setSize), not its size hint.
void setOverlay(QWidget* w, OverlayMode mode, bool sized);
OverlayMode overlayOf(const QWidget* w);
void setOverlaySized(QWidget* w);
// Marks w as kept above its siblings.
void setTopmostMark(QWidget* w, bool topmost);
bool isTopmostMark(const QWidget* w);
// Raises the topmost children of w unless they already are the last in stacking order.
void raiseTopmost(QWidget* w);
// Lays out the overlay children of w (fill or centre) and raises topmost children.
void placeOverlays(QWidget* w);

}  // namespace kd::kit::detail
