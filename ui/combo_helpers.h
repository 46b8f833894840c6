#pragma once
// Combo boxes whose items pair a caption with a 64-bit id (the item's data: added here, or
// given by a layout's <item data="...">), radio groups told apart by their children's element
// ids, and two one-line event registrations for forms.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// Appends an item (setting the combo up on first use); the first item of an empty combo
// becomes the selection. The drop list grows 30 px per item up to 300.
void comboAddItem(kit::Handle combo, std::string_view caption, std::int64_t id);
void comboSelectById(kit::Handle combo, std::int64_t id);  // no match: selection kept
void comboSelectByName(kit::Handle combo, std::string_view caption);
std::int64_t comboSelectedId(kit::Handle combo);       // 0 when none
std::int64_t comboIdAt(kit::Handle combo, int index);  // 0 when no such item
void comboClear(kit::Handle combo);                    // items go, the set-up stays
int comboItemCount(kit::Handle combo);

void registerComboSelectHandler(kit::Handle combo, std::function<void(int index)> handler);
void registerFocusLostHandler(kit::Handle element, std::function<void(kit::Handle)> handler);

// The element id of the first checked child; none checked: `fallback`, else 0.
int radioCheckedId(kit::Handle group, std::optional<int> fallback = std::nullopt);
// The click handler goes on every child; with an id, that child is checked too.
void bindRadioGroup(kit::Handle group, std::function<void(kit::Handle button)> onClick,
                    std::optional<int> checkId = std::nullopt);
void radioCheckById(kit::Handle group, int id);  // other children keep their state
void radioCheckOnly(kit::Handle button);         // unchecks its siblings, checks it

}  // namespace kd
