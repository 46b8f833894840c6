#pragma once
// A value that came with a list row and goes back to the service unchanged unless the user
// changes it: a cell holding a number is the service's own code; any other text is only a
// caption, and no code is made up from it (an unknown caption must not turn into "the other
// state" on a save). Forms show it in a combo of fixed codes. UI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/family/form_window.h"
#include "service/json/json_document.h"

namespace kd {

struct KeptValue {
    std::optional<std::int64_t> code;
    std::string caption;  // the cell as it came
};

KeptValue readKeptCell(std::string_view cell);
// Puts the value as it came under `path`: the code as an integer, else the caption as text.
void putKept(JsonDocument& doc, std::string_view path, const KeptValue& value);
// Reads back what putKept wrote (an integer member is a code, a text member a caption).
KeptValue keptAt(const JsonDocument& doc, std::string_view path);

// A combo of fixed codes (a comboId field of the layout's items) holding the value of the
// opening data's `from`: call from the form's prepare step, where it puts the value as it came
// under `path` until the user picks an item (then the field's own reading, the picked item's
// id, stands). Without the key in the opening data (an add form) the selected item's id stays.
void putKeptCombo(const FormWindow& form, JsonDocument& request, std::string_view element,
                  std::string_view path, std::string_view from);
// A prepare step for forms whose kept combos share one name: the element, "data.<name>" and
// the opening key <name>.
std::function<std::optional<std::string>(FormWindow& form, JsonDocument& request)> keptCombos(
    std::vector<std::string> names);
// Shows the value: the item of its code, or the item whose caption is its text; a value no
// item has is added as an item of its own. Call from the form's onOpened.
void showKeptCombo(const FormWindow& form, std::string_view element, std::string_view from);

}  // namespace kd
