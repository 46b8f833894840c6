#pragma once
// Turns Qt input on element widgets into the kit's numbered events, keeps overlay layers over
// their parent and topmost elements above their siblings.

#include <QObject>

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
// Lays out the overlay children of w (fill or centre) and raises topmost children.
void placeOverlays(QWidget* w);

}  // namespace kd::kit::detail
