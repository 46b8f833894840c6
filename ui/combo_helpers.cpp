/*
 * Fills and reads combos and radio groups whose items carry 64-bit ids. The first comboAddItem on
 * a combo clears whatever the layout put in and marks the combo with a property, so later adds
 * append. comboSelectCode and radioCheckCode show a code that no item has by adding one marked
 * "other" item or radio. The next call of the same function removes that entry first, so repeated
 * calls leave one at most. Most helpers do nothing when given a dead combo or a zero handle.
 */
#include "ui/combo_helpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kd {

namespace {

constexpr std::string_view kSetUpProperty = "初始";

bool isSetUp(kit::Handle combo) {
    return kit::property(combo, kSetUpProperty) == "真";
}

// Marks the item (its index, on the combo) or the radio that shows a code of its own.
constexpr std::string_view kOtherCodeProperty = "其他代码";

int indexOfId(kit::Handle combo, std::int64_t id) {
    const int count = kit::comboCount(combo);
    for (int i = 0; i < count; ++i) {
        if (kit::comboItemData(combo, i) == id) {
            return i;
        }
    }
    return -1;
}

// The items go without the one an earlier code added; the selection moves with its item.
void dropOtherCodeItem(kit::Handle combo) {
    const std::string marked = kit::property(combo, kOtherCodeProperty);
    if (marked.empty()) {
        return;
    }
    kit::setProperty(combo, kOtherCodeProperty, "");
    // In this file the property is only set to an index written with std::to_string, or to an
    // empty string, which returns above.
    const int dropped = std::stoi(marked);
    const int selected = kit::comboSelected(combo);
    std::vector<std::pair<std::string, std::int64_t>> items;
    for (int i = 0; i < kit::comboCount(combo); ++i) {
        if (i != dropped) {
            items.emplace_back(kit::comboItemText(combo, i), kit::comboItemData(combo, i));
        }
    }
    kit::comboClear(combo);
    for (const auto& [caption, id] : items) {
        kit::comboSetItemData(combo, kit::comboAddItem(combo, caption), id);
    }
    if (selected >= 0 && selected != dropped) {
        kit::comboSelect(combo, selected > dropped ? selected - 1 : selected);
    }
}

}  // namespace

void comboAddItem(kit::Handle combo, std::string_view caption, std::int64_t id) {
    if (!kit::isLive(combo)) {
        return;
    }
    // Only the first add on a combo clears it and makes it non-editable; the property stops later
    // adds from wiping the list.
    if (!isSetUp(combo)) {
        kit::comboSetEditable(combo, false);
        kit::comboClear(combo);
        kit::setProperty(combo, kSetUpProperty, "真");
    }
    const int index = kit::comboAddItem(combo, caption);
    kit::comboSetItemData(combo, index, id);
    if (index == 0) {
        kit::comboSelect(combo, 0);
    }
    // The drop-down is 30 per item up to 300: four items give 120, and eleven or more give 300.
    kit::comboSetDropHeight(combo, std::min(kit::comboCount(combo) * 30, 300));
    kit::redraw(combo);
}

void comboSelectById(kit::Handle combo, std::int64_t id) {
    if (!kit::isLive(combo)) {
        return;
    }
    const int count = kit::comboCount(combo);
    for (int i = 0; i < count; ++i) {
        if (kit::comboItemData(combo, i) == id) {
            kit::comboSelect(combo, i);
            kit::redraw(combo);
            return;
        }
    }
}

// An empty combo is left alone, so no other item is added to it. Example: with ids 1 and 2, code 9
// adds "其他(9)" at index 2 and marks it. A later call with code 1 drops that item first and then
// selects index 0.
void comboSelectCode(kit::Handle combo, std::int64_t code) {
    if (!kit::isLive(combo) || kit::comboCount(combo) == 0) {
        return;
    }
    dropOtherCodeItem(combo);
    int index = indexOfId(combo, code);
    if (index < 0) {
        // Beside the items it has (the shared comboAddItem would start the list afresh).
        index = kit::comboAddItem(combo, otherCodeCaption(code));
        kit::comboSetItemData(combo, index, code);
        kit::setProperty(combo, kOtherCodeProperty, std::to_string(index));
        kit::comboSetDropHeight(combo, std::min(kit::comboCount(combo) * 30, 300));
    }
    kit::comboSelect(combo, index);
    kit::redraw(combo);
}

// Matches the caption exactly and, unlike comboSelectById, does not redraw.
void comboSelectByName(kit::Handle combo, std::string_view caption) {
    if (!kit::isLive(combo)) {
        return;
    }
    const int count = kit::comboCount(combo);
    for (int i = 0; i < count; ++i) {
        if (kit::comboItemText(combo, i) == caption) {
            kit::comboSelect(combo, i);
            return;
        }
    }
}

// No selection gives index -1, which comboIdAt turns into 0, so it reads the same as an item whose
// id is 0.
std::int64_t comboSelectedId(kit::Handle combo) {
    if (!kit::isLive(combo)) {
        return 0;
    }
    return comboIdAt(combo, kit::comboSelected(combo));
}

std::int64_t comboIdAt(kit::Handle combo, int index) {
    if (!kit::isLive(combo) || index < 0 || index >= kit::comboCount(combo)) {
        return 0;
    }
    return kit::comboItemData(combo, index);
}

void comboClear(kit::Handle combo) {
    if (!kit::isLive(combo)) {
        return;
    }
    kit::comboClear(combo);
}

int comboItemCount(kit::Handle combo) {
    return kit::isLive(combo) ? kit::comboCount(combo) : 0;
}

void registerComboSelectHandler(kit::Handle combo, std::function<void(int index)> handler) {
    if (!kit::isLive(combo) || !handler) {
        return;
    }
    // The combo event's wparam carries the chosen index.
    kit::onEvent(
        combo, kit::Event::ComboSelected,
        [handler = std::move(handler)](kit::EventArgs& e) { handler(static_cast<int>(e.wparam)); });
}

void registerFocusLostHandler(kit::Handle element, std::function<void(kit::Handle)> handler) {
    if (element == 0 || !handler) {
        return;
    }
    kit::onEvent(element, kit::Event::FocusLost,
                 [handler = std::move(handler)](kit::EventArgs& e) { handler(e.element); });
}

// The first checked child in child order wins; with none checked, the result is the fallback or 0.
int radioCheckedId(kit::Handle group, std::optional<int> fallback) {
    if (group != 0) {
        const int count = kit::childCount(group);
        for (int i = 0; i < count; ++i) {
            const kit::Handle child = kit::childAt(group, i);
            if (child != 0 && kit::isChecked(child)) {
                return kit::id(child);
            }
        }
    }
    return fallback.value_or(0);
}

void bindRadioGroup(kit::Handle group, std::function<void(kit::Handle button)> onClick,
                    std::optional<int> checkId) {
    if (group == 0) {
        return;
    }
    // Handlers go only on the children present now, so a radio that radioCheckCode adds later gets
    // none.
    if (onClick) {
        const int count = kit::childCount(group);
        for (int i = 0; i < count; ++i) {
            const kit::Handle child = kit::childAt(group, i);
            if (child != 0) {
                kit::onEvent(child, kit::Event::ButtonClick,
                             [onClick](kit::EventArgs& e) { onClick(e.element); });
            }
        }
    }
    if (checkId) {
        radioCheckById(group, *checkId);
    }
}

// Checks the first child with the id and leaves the others as they are; radioCheckOnly is the one
// that unchecks siblings.
void radioCheckById(kit::Handle group, int id) {
    if (group == 0) {
        return;
    }
    const int count = kit::childCount(group);
    for (int i = 0; i < count; ++i) {
        const kit::Handle child = kit::childAt(group, i);
        if (child != 0 && kit::id(child) == id) {
            kit::setChecked(child, true);
            kit::redraw(child);
            return;
        }
    }
}

void radioCheckCode(kit::Handle group, int code) {
    if (group == 0) {
        return;
    }
    // Runs from the last child down so destroying one does not shift the indexes still to visit.
    for (int i = kit::childCount(group) - 1; i >= 0; --i) {
        const kit::Handle child = kit::childAt(group, i);
        if (child != 0 && !kit::property(child, kOtherCodeProperty).empty()) {
            kit::destroy(child);
        }
    }
    // A code that no radio has gets a generated radio with that id and caption, marked so the next
    // call removes it.
    if (kit::childById(group, code) == 0) {
        const std::string radio = "<layout><radio id=\"" + std::to_string(code) + "\" text=\"" +
                                  otherCodeCaption(code) + "\"/></layout>";
        const kit::Handle added = kit::loadLayoutFromText(radio, group);
        kit::setProperty(added, kOtherCodeProperty, "1");
        kit::adjustLayout(group);
    }
    radioCheckOnly(kit::childById(group, code));
}

std::string otherCodeCaption(std::int64_t code) {
    return "其他(" + std::to_string(code) + ")";
}

// The button's parent is taken as its group: every child is unchecked, then the button alone is
// checked.
void radioCheckOnly(kit::Handle button) {
    if (button == 0) {
        return;
    }
    const kit::Handle group = kit::parent(button);
    const int count = group != 0 ? kit::childCount(group) : 0;
    for (int i = 0; i < count; ++i) {
        const kit::Handle child = kit::childAt(group, i);
        if (child != 0) {
            kit::setChecked(child, false);
            kit::redraw(child);
        }
    }
    kit::setChecked(button, true);
    kit::redraw(button);
}

}  // namespace kd
