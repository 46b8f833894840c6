/*
 * Builds three function-local static software combos from one spec maker. They differ only in the
 * fixed first item's caption, always id 0, and in whether a fresh list is stored.
 */
#include "pages/cards/card_software_combos.h"

namespace kd {

namespace {

ReferenceComboSpec softwareCombo(const char* first, bool keep) {
    return {.element = "software",
            .list = ReferenceList::software,
            .fixedItems = {{first, 0}},
            .storeFresh = keep,
            .failure = FailureToast::shown};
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

}  // namespace kd
