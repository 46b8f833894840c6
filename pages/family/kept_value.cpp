#include "pages/family/kept_value.h"

#include <limits>
#include <utility>

#include "service/json/json_number.h"
#include "ui/combo_helpers.h"

namespace kd {
namespace {

// The property a kept combo carries once the user has picked an item in this opening.
constexpr std::string_view kPickedProperty = "已选";
// The id of an item added for a caption that no item has: never a code of the service's.
constexpr std::int64_t kCaptionItemId = std::numeric_limits<std::int64_t>::min();

bool isCodeText(std::string_view text) {
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (at == text.size()) {
        return false;
    }
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
    }
    return true;
}

int itemIndex(kit::Handle combo, const KeptValue& value) {
    for (int i = 0; i < kit::comboCount(combo); ++i) {
        if (value.code ? comboIdAt(combo, i) == *value.code
                       : kit::comboItemText(combo, i) == value.caption) {
            return i;
        }
    }
    return -1;
}

}  // namespace

KeptValue readKeptCell(std::string_view cell) {
    KeptValue value;
    value.caption = std::string(cell);
    if (isCodeText(cell)) {
        value.code = readInt64Text(cell);
    }
    return value;
}

void putKept(JsonDocument& doc, std::string_view path, const KeptValue& value) {
    if (value.code) {
        doc.setInt64(path, *value.code);
    } else {
        doc.setText(path, value.caption);
    }
}

KeptValue keptAt(const JsonDocument& doc, std::string_view path) {
    KeptValue value;
    value.caption = doc.getText(path);
    if (doc.typeAt(path) == JsonType::integer) {
        value.code = doc.getInt64(path);
    }
    return value;
}

void putKeptCombo(const FormWindow& form, JsonDocument& request, std::string_view element,
                  std::string_view path, std::string_view from) {
    const kit::Handle combo = form.view().element(element);
    const bool picked = !kit::property(combo, kPickedProperty).empty();
    // The caption's own item, even picked again, stands for the value as it came.
    if (form.opening().exists(from) && (!picked || comboSelectedId(combo) == kCaptionItemId)) {
        putKept(request, path, keptAt(form.opening(), from));
    }
}

std::function<std::optional<std::string>(FormWindow& form, JsonDocument& request)> keptCombos(
    std::vector<std::string> names) {
    return [names = std::move(names)](FormWindow& form, JsonDocument& request) {
        for (const std::string& name : names) {
            putKeptCombo(form, request, name, "data." + name, name);
        }
        return std::optional<std::string>();
    };
}

void showKeptCombo(const FormWindow& form, std::string_view element, std::string_view from) {
    const kit::Handle combo = form.view().element(element);
    registerComboSelectHandler(combo,
                               [combo](int) { kit::setProperty(combo, kPickedProperty, "1"); });
    if (!form.opening().exists(from)) {
        return;
    }
    const KeptValue value = keptAt(form.opening(), from);
    int index = itemIndex(combo, value);
    if (index < 0) {
        // Beside the layout's own items (the shared comboAddItem would start the list afresh).
        index = kit::comboAddItem(combo, value.caption);
        kit::comboSetItemData(combo, index, value.code.value_or(kCaptionItemId));
    }
    kit::comboSelect(combo, index);
}

}  // namespace kd
