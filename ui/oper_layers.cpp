/*
 * Wires the time and points popup layers to the edit beside their opening button. bindLayerButton
 * stores the edit's handle on the button, so opening a layer needs only the button: targetOf reads
 * the handle back and openPopupLayer opens the layer on that edit. The time layer keeps its base
 * expiry in a function-local DateTime that is set on opening and read by applyOperTime. While a
 * layer is open, key and change events on its amount edit filter and clamp the input. Its "oper"
 * button writes the result into the target edit and closes the layer, and "cancel" only closes it.
 */
#include "ui/oper_layers.h"

#include <optional>
#include <string>

#include "service/amount_text.h"
#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"
#include "ui/oper_amounts.h"
#include "ui/popup_layer.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

namespace {

constexpr std::string_view kTimeLayout = "layerOperTime";
constexpr std::string_view kTallyLayout = "layerOperTally";

kit::Handle timeElement(std::string_view name) {
    return elementByName("@layerOperTime:" + std::string(name));
}
kit::Handle tallyElement(std::string_view name) {
    return elementByName("@layerOperTally:" + std::string(name));
}

// The expiry the open time layer works from: the edit's time, or now for an empty edit (or
// one that holds no date-time). The layer's own value, not the date layer's.
DateTime& operBaseTime() {
    static DateTime t;
    return t;
}

// The checked radio's id in the "time" group serves as the unit code.
int checkedUnit() {
    return radioCheckedId(timeElement("time"), 0);
}

// Holds the amount to the unit's cap, rewriting the edit only when it was beyond it.
void clampOperTime(bool unitChanged) {
    const kit::Handle edit = timeElement("data");
    const std::optional<std::int64_t> amount = readTypedInteger(getEditText(edit));
    if (!amount) {
        return;  // no number: "oper" refuses it
    }
    // unitChanged selects the unit-change cap after a unit switch and the typed-text cap while
    // typing.
    const std::int64_t held = clampOperTimeAmount(*amount, checkedUnit(), unitChanged);
    if (held != *amount) {
        setEditText(edit, std::to_string(held));
    }
}

void applyOperTime(kit::Handle element) {
    // Only "oper" and "cancel" end the layer; clicks on any other element return at once.
    if (element == timeElement("oper")) {
        const kit::Handle target = popupLayerTarget();
        // Without a target edit, "oper" just closes the layer.
        if (target != 0) {
            const std::optional<std::int64_t> amount =
                readTypedInteger(getEditText(timeElement("data")));
            if (!amount) {
                // Both failures return before closePopupLayer, so the layer stays open showing the
                // tip.
                showTips(kOperTimeNotNumberText);
                return;
            }
            const std::optional<DateTime> result =
                computeOperTime(operBaseTime(), currentDateTime(), *amount, checkedUnit());
            if (!result) {
                showTips(kOperTimeOutOfRangeText);
                return;
            }
            setEditText(target, timeToText(*result));
        }
    } else if (element != timeElement("cancel")) {
        return;
    }
    closePopupLayer();
}

void applyOperTally(kit::Handle element) {
    if (element == tallyElement("oper")) {
        const kit::Handle target = popupLayerTarget();
        if (target != 0) {
            const std::optional<std::string> sum =
                addOperTally(getEditText(target), getEditText(tallyElement("data")));
            if (!sum) {
                showTips(kOperTallyNotNumberText);
                return;
            }
            setEditText(target, *sum);
        }
    } else if (element != tallyElement("cancel")) {
        return;
    }
    closePopupLayer();
}

void bindLayerButton(kit::Handle button, kit::Handle edit, void (*open)(kit::Handle)) {
    if (!kit::isLive(button) || !kit::isLive(edit)) {
        return;
    }
    // The edit's handle is kept as decimal text in a button property, which targetOf parses back
    // with leadingInt64.
    kit::setProperty(button, "编辑框", std::to_string(edit));
    // Each click reopens the layer for the edit recorded in the button's property.
    kit::onEvent(button, kit::Event::ButtonClick, [open](kit::EventArgs& e) { open(e.element); });
}

kit::Handle targetOf(kit::Handle button) {
    return static_cast<kit::Handle>(leadingInt64(kit::property(button, "编辑框")));
}

void onButtons(kit::Handle (*element)(std::string_view), void (*apply)(kit::Handle)) {
    // Both buttons share one handler, which tells them apart by the clicked element.
    for (const char* name : {"cancel", "oper"}) {
        const kit::Handle b = element(name);
        if (kit::isLive(b)) {
            kit::onEvent(b, kit::Event::ButtonClick,
                         [apply](kit::EventArgs& e) { apply(e.element); });
        }
    }
}

}  // namespace

void bindOperTimeLayer(kit::Handle button, kit::Handle edit) {
    bindLayerButton(button, edit, openOperTimeLayer);
}

void bindOperTallyLayer(kit::Handle button, kit::Handle edit) {
    bindLayerButton(button, edit, openOperTallyLayer);
}

void openOperTimeLayer(kit::Handle button) {
    const kit::Handle target = targetOf(button);
    // When the open fails, nothing is bound and the base time keeps its previous value.
    if (openPopupLayer(kTimeLayout, target, true) == 0) {
        return;
    }
    const std::string expiryText = getEditText(target);
    const std::optional<DateTime> expiry = parseDateTime(expiryText);
    // An empty or unparsable edit makes the layer start from now.
    operBaseTime() = expiryText.empty() || !expiry ? currentDateTime() : *expiry;

    onButtons(timeElement, applyOperTime);
    bindRadioGroup(
        timeElement("time"),
        [](kit::Handle radio) {
            radioCheckOnly(radio);
            // A unit switch can leave the typed amount above the new unit's cap, so the amount is
            // clamped at once with the unit-change cap.
            clampOperTime(true);
        },
        0);
    const kit::Handle amount = timeElement("data");
    if (kit::isLive(amount)) {
        kit::onEvent(amount, kit::Event::CharInput, [](kit::EventArgs& e) {
            const std::string text = getEditText(e.element);
            // A character that fails the filter marks the event handled.
            e.handled = !operTimeKeyPasses(text, kit::editLength(e.element), e.wparam);
        });
        kit::onEvent(amount, kit::Event::EditChanged,
                     [](kit::EventArgs&) { clampOperTime(false); });
    }
}

void openOperTallyLayer(kit::Handle button) {
    if (openPopupLayer(kTallyLayout, targetOf(button), true) == 0) {
        return;
    }
    onButtons(tallyElement, applyOperTally);
    const kit::Handle delta = tallyElement("data");
    if (kit::isLive(delta)) {
        kit::onEvent(delta, kit::Event::CharInput, [](kit::EventArgs& e) {
            const std::string text = getEditText(e.element);
            e.handled = !operTallyKeyPasses(text, kit::editLength(e.element), e.wparam);
        });
        kit::onEvent(delta, kit::Event::EditChanged, [](kit::EventArgs& e) {
            // Only a delta beyond the points limit is rewritten here; any other text stays as
            // typed.
            if (const std::optional<std::string> held =
                    clampOperTallyText(getEditText(e.element))) {
                setEditText(e.element, *held);
            }
        });
        // Leaving the edit rewrites its text with two decimals, or to the limit's text when the
        // value is beyond it.
        registerFocusLostHandler(delta, [](kit::Handle edit) {
            setEditText(edit, operTallyTextOnLeave(getEditText(edit)));
        });
    }
}

kit::Handle operTimeLayerRoot() {
    return popupLayerRoot(kTimeLayout);
}

kit::Handle operTallyLayerRoot() {
    return popupLayerRoot(kTallyLayout);
}

}  // namespace kd
