#include "ui/combo_helpers.h"

#include <algorithm>

namespace kd {

namespace {

constexpr std::string_view kSetUpProperty = "初始";

bool live(kit::Handle h) {
    return h != 0 && kit::isLive(h);
}

bool isSetUp(kit::Handle combo) {
    return kit::property(combo, kSetUpProperty) == "真";
}

}  // namespace

void comboAddItem(kit::Handle combo, std::string_view caption, std::int64_t id) {
    if (!live(combo)) {
        return;
    }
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
    kit::comboSetDropHeight(combo, std::min(kit::comboCount(combo) * 30, 300));
    kit::redraw(combo);
}

void comboSelectById(kit::Handle combo, std::int64_t id) {
    if (!live(combo)) {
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

void comboSelectByName(kit::Handle combo, std::string_view caption) {
    if (!live(combo)) {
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

std::int64_t comboSelectedId(kit::Handle combo) {
    if (!live(combo)) {
        return 0;
    }
    return comboIdAt(combo, kit::comboSelected(combo));
}

std::int64_t comboIdAt(kit::Handle combo, int index) {
    if (!live(combo) || index < 0 || index >= kit::comboCount(combo)) {
        return 0;
    }
    return kit::comboItemData(combo, index);
}

void comboClear(kit::Handle combo) {
    if (!live(combo)) {
        return;
    }
    kit::comboClear(combo);
}

int comboItemCount(kit::Handle combo) {
    return live(combo) ? kit::comboCount(combo) : 0;
}

void registerComboSelectHandler(kit::Handle combo, std::function<void(int index)> handler) {
    if (!live(combo) || !handler) {
        return;
    }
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
