#pragma once
// Combo boxes whose items pair a caption with a 64-bit id (the item's data: added here, or
// given by a layout's <item data="...">), radio groups told apart by their children's element
// ids, and two one-line event registrations for forms.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kd {

// Appends an item (setting the combo up on first use); the first item of an empty combo
// becomes the selection. The drop list grows 30 px per item up to 300.
void comboAddItem(kit::Handle combo, std::string_view caption, std::int64_t id);
void comboSelectById(kit::Handle combo, std::int64_t id);  // no match: selection kept
// Selects the item of a service code. A code no item stands for is shown as an item of its
// own (replacing such an item of an earlier call), so that a save sends it back unchanged
// until the user picks another. A combo without items yet is left alone.
void comboSelectCode(kit::Handle combo, std::int64_t code);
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
// Checks the child of a service code; a code no child stands for gets a radio of its own
// (replacing such a radio of an earlier call), as comboSelectCode.
void radioCheckCode(kit::Handle group, int code);
// The caption of a code that no item of a form stands for.
std::string otherCodeCaption(std::int64_t code);
void radioCheckOnly(kit::Handle button);  // unchecks its siblings, checks it

}  // namespace kd
