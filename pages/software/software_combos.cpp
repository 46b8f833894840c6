#include "pages/software/software_combos.h"

#include <utility>

#include "ui/combo_helpers.h"

namespace kd {

ReferenceCombo& softwareFilterCombo() {
    static ReferenceCombo combo({.element = "software",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"全部软件", 0}},
                                 .storeFresh = true,
                                 .failure = FailureToast::shown});
    return combo;
}

ReferenceCombo& softwareChoiceCombo(FailureToast failure) {
    auto make = [](FailureToast f) {
        return ReferenceCombo({.element = "software",
                               .list = ReferenceList::software,
                               .fixedItems = {{"请选择软件", 0}},
                               .failure = f});
    };
    static ReferenceCombo told = make(FailureToast::shown);
    static ReferenceCombo quiet = make(FailureToast::none);
    return failure == FailureToast::none ? quiet : told;
}

FieldCheck idChosen(std::string message) {
    return [message = std::move(message)](const JsonDocument& request,
                                          std::string_view path) -> std::optional<std::string> {
        if (request.getInt64(path) == 0) {
            return message;
        }
        return std::nullopt;
    };
}

void putSoftwareFilter(ListView& list, JsonDocument& request) {
    request.setInt64("appid", comboSelectedId(list.view().element("software")));
}

}  // namespace kd
