/*
 * Converts an amount of years, months, weeks, days or hours into minutes for a minutes edit,
 * inside a popup layer from popup_layer. bindTimeConverterLayer stores the edit's handle as text
 * in the button's "编辑框" property. A click opens "layerTime" with that edit as the target and wires
 * the buttons, a digit filter on the amount edit, and the unit combo. Each amount or unit change
 * caps the amount and rewrites the tip; "oper" writes the minutes into the target and closes, and
 * "cancel" only closes.
 */
#include "ui/time_converter.h"

#include <optional>

#include "service/amount_text.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/oper_amounts.h"
#include "ui/popup_layer.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// Entries hold id, caption, minutes per unit, largest amount and tip text. For example, id 3 is
// 1440 minutes a day, capped at 3650 days, which is 5,256,000 minutes.
constexpr TimeConverterUnit kUnits[] = {
    {0, "年", 525600, 10, " 年 = "},  {1, "月", 43200, 120, " 月 = "},
    {2, "周", 10080, 520, " 周 = "},  {3, "天", 1440, 3650, " 天 = "},
    {4, "时", 60, 87600, " 小时 = "},
};

constexpr std::string_view kLayout = "layerTime";

kit::Handle layerElement(std::string_view name) {
    return elementByName(std::string("@layerTime:") + std::string(name));
}

// The minutes for the amount and unit shown ("" for no unit); rewrites the tip. Nothing when
// the amount is no number (a pasted text).
std::optional<std::string> computeConverterMinutes() {
    // With no unit selected the result is an empty string, so "oper" writes "" into the target
    // edit.
    const TimeConverterUnit* unit = timeConverterUnit(comboSelectedId(layerElement("type")));
    if (unit == nullptr) {
        return std::string();
    }
    const std::optional<std::int64_t> amount = readTypedInteger(getEditText(layerElement("data")));
    if (!amount) {
        return std::nullopt;
    }
    const kit::Handle tip = layerElement("tip");
    if (kit::isLive(tip)) {
        kit::setText(tip, timeConverterTip(*amount, *unit));
    }
    const kit::Handle div = layerElement("div");
    if (kit::isLive(div)) {
        kit::redraw(div);
    }
    // Example: 3 with 天 gives "4320". The amount here has already been capped on each change by
    // onConverterInputChanged.
    return std::to_string(*amount * unit->minutesPerUnit);
}

// Amount or unit changed: an amount above the unit's largest is replaced by that largest.
void onConverterInputChanged() {
    const TimeConverterUnit* unit = timeConverterUnit(comboSelectedId(layerElement("type")));
    const kit::Handle edit = layerElement("data");
    if (unit != nullptr) {
        const std::optional<std::int64_t> amount = readTypedInteger(getEditText(edit));
        // Example: 25 typed with 年 selected is replaced by "10". Amounts at or below the largest
        // are left untouched.
        if (amount && *amount > unit->largestAmount) {
            setEditText(edit, std::to_string(unit->largestAmount));
        }
    }
    computeConverterMinutes();
}

void applyTimeConverter(kit::Handle element) {
    // A click on neither button returns without closing; "cancel" falls through to the close
    // without writing.
    if (element == layerElement("oper")) {
        const kit::Handle target = popupLayerTarget();
        // When the target edit has gone, nothing is written but the layer still closes.
        if (target != 0) {
            const std::optional<std::string> minutes = computeConverterMinutes();
            if (!minutes) {
                // A pasted non-number keeps the layer open with a toast, so the amount can be
                // corrected.
                showTips(kOperTimeNotNumberText);
                return;
            }
            setEditText(target, *minutes);
        }
    } else if (element != layerElement("cancel")) {
        return;
    }
    closePopupLayer();
}

// Digits, backspace, Ctrl+C and Ctrl+V pass; every other character is swallowed.
void digitsOnlyCharFilter(kit::EventArgs& e) {
    const std::int64_t ch = e.wparam;
    // The filter only sees typed characters; a paste can still bring non-digits, which is why
    // computeConverterMinutes may return nothing.
    if ((ch >= '0' && ch <= '9') || ch == 8 || ch == 3 || ch == 22) {
        return;
    }
    e.handled = true;
}

}  // namespace

// Linear search over the five units; any id outside 0..4, including a missing selection, gives
// nullptr.
const TimeConverterUnit* timeConverterUnit(std::int64_t id) {
    for (const TimeConverterUnit& u : kUnits) {
        if (u.id == id) {
            return &u;
        }
    }
    return nullptr;
}

// Example: amount 2 with 天 gives "2 天 = 2880 分".
std::string timeConverterTip(std::int64_t amount, const TimeConverterUnit& unit) {
    return std::to_string(amount) + unit.tipText + std::to_string(amount * unit.minutesPerUnit) +
           " 分";
}

void bindTimeConverterLayer(kit::Handle button, kit::Handle edit) {
    if (!kit::isLive(button) || !kit::isLive(edit)) {
        return;
    }
    // Stored as decimal text and read back with leadingInt64 when the layer opens.
    kit::setProperty(button, "编辑框", std::to_string(edit));
    kit::onEvent(button, kit::Event::ButtonClick,
                 [](kit::EventArgs& e) { openTimeConverterLayer(e.element); });
}

void openTimeConverterLayer(kit::Handle button) {
    const auto target = static_cast<kit::Handle>(leadingInt64(kit::property(button, "编辑框")));
    // Any other open layer is closed first; 0 means the layout did not load, and withToast true
    // has already shown a message.
    if (openPopupLayer(kLayout, target, true) == 0) {
        return;
    }
    // Handlers are bound on every open because each load creates new elements.
    for (const char* name : {"cancel", "oper"}) {
        const kit::Handle b = layerElement(name);
        if (kit::isLive(b)) {
            kit::onEvent(b, kit::Event::ButtonClick,
                         [](kit::EventArgs& e) { applyTimeConverter(e.element); });
        }
    }
    const kit::Handle amount = layerElement("data");
    if (kit::isLive(amount)) {
        kit::onEvent(amount, kit::Event::CharInput, digitsOnlyCharFilter);
        kit::onEvent(amount, kit::Event::EditChanged,
                     [](kit::EventArgs&) { onConverterInputChanged(); });
    }
    // Units first, so that selecting the first one does not write the tip on opening.
    const kit::Handle type = layerElement("type");
    for (const TimeConverterUnit& u : kUnits) {
        comboAddItem(type, u.caption, u.id);
    }
    registerComboSelectHandler(type, [](int) { onConverterInputChanged(); });
}

kit::Handle timeConverterRoot() {
    return popupLayerRoot(kLayout);
}

}  // namespace kd
