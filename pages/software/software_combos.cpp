/*
 * Builds four software combos from one spec helper and keeps each as a static made on first call.
 * The combos differ only in their first item's caption, whether a fresh list is stored, and
 * whether a failed list load shows a toast. The file also supplies a field check that refuses an
 * id of 0 and a writer that puts the filter combo's choice into a list request.
 */
#include "pages/software/software_combos.h"

#include <utility>

#include "ui/combo_helpers.h"

namespace kd {
namespace {

// Every combo reads the "software" element and the software reference list; the fixed first item
// carries id 0, the value idChosen and putSoftwareFilter treat as no choice.
ReferenceComboSpec softwareCombo(const char* first, bool keep,
                                 FailureToast failure = FailureToast::shown) {
    return {.element = "software",
            .list = ReferenceList::software,
            .fixedItems = {{first, 0}},
            .storeFresh = keep,
            .failure = failure};
}

}  // namespace

ReferenceCombo& allSoftwareKept() {
    static ReferenceCombo combo(softwareCombo("全部软件", true));
    return combo;
}

ReferenceCombo& allSoftware() {
    static ReferenceCombo combo(softwareCombo("全部软件", false));
    return combo;
}

ReferenceCombo& chosenSoftware() {
    static ReferenceCombo combo(softwareCombo("请选择软件", false));
    return combo;
}

ReferenceCombo& chosenSoftwareQuiet() {
    static ReferenceCombo combo(softwareCombo("请选择软件", false, FailureToast::none));
    return combo;
}

FieldCheck idChosen(std::string message) {
    return [message = std::move(message)](const JsonDocument& request,
                                          std::string_view path) -> std::optional<std::string> {
        // The fixed first item's id is 0, so leaving it selected returns the message; any other id
        // passes with nullopt.
        if (request.getInt64(path) == 0) {
            return message;
        }
        return std::nullopt;
    };
}

void putSoftwareFilter(ListView& list, JsonDocument& request) {
    // The id comes from the "software" element's current selection.
    request.setInt64("appid", comboSelectedId(list.view().element("software")));
}

}  // namespace kd
