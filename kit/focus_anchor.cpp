/*
 * Turns a control into an anchor and back again. anchorOf stores a list row's control as its list,
 * record key and element index, so that anchoredControl can later ask the list for whichever
 * widget shows that record now. Any other control is held by pointer. anchorHolder gives the
 * widget that must still exist for the anchor to mean anything.
 */
#include "kit/focus_anchor.h"

#include "kit/list_box.h"
#include "kit/modal_guard.h"

namespace kd::kit::detail {

FocusAnchor anchorOf(QWidget* control) {
    FocusAnchor anchor;
    // A null control gives an empty anchor, so both lookups on it give nullptr.
    if (control == nullptr) {
        return anchor;
    }
    if (KitListBox* list = KitListBox::ofRowControl(control)) {
        if (const auto place = list->recordPlaceOf(control)) {
            anchor.list = list;
            anchor.record = place->record;
            anchor.element = place->element;
            return anchor;
        }
        // A row without a record key: the list, never the widget another record may get.
        anchor.control = list;
        return anchor;
    }
    anchor.control = control;
    return anchor;
}

QWidget* anchorHolder(const FocusAnchor& anchor) {
    return anchor.list != nullptr ? anchor.list.data() : anchor.control.data();
}

QWidget* anchoredControl(const FocusAnchor& anchor) {
    auto* list = static_cast<KitListBox*>(anchor.list.data());
    if (list == nullptr) {
        return anchor.control;
    }
    QWidget* control = list->controlAt({anchor.record, anchor.element});
    // Falls back to the list when the record has no control now or takesTab rejects that control.
    return control != nullptr && takesTab(control) ? control : list;
}

}  // namespace kd::kit::detail
