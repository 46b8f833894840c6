/*
 * Runs a filter window over "@main:body" that edits a list's stored filter. The constructor turns
 * each field with a reference list into a ReferenceCombo; m_lists, m_listFields and m_remembered
 * share one index. open closes any earlier window and resets each remembered id to the field's
 * first item. It then wires the buttons, prepares each field by kind, restores the list's stored
 * filter and fills the software and agent combos; a successful software list fills the dependent
 * combos. apply reads every field into a filter, runs the checks in order and, only if all pass,
 * hands the filter to the list and closes; cancel clears it. The free functions build the common
 * fields and checks.
 */
#include "pages/family/screen_window.h"

#include <utility>

#include "ui/combo_helpers.h"
#include "ui/date_layer.h"
#include "ui/element_basics.h"
#include "ui/toasts.h"

namespace kd {

namespace {

// A field with no key is stored under its element name, as the remarks field is under "remarks".
const std::string& keyOf(const ScreenField& field) {
    return field.key.empty() ? field.element : field.key;
}

// A field without items remembers 0.
std::int64_t firstId(const ScreenField& field) {
    return field.items.empty() ? 0 : field.items.front().id;
}

bool followsSoftware(ReferenceList list) {
    return list == ReferenceList::userGroups || list == ReferenceList::cardTypes;
}

}  // namespace

ScreenField screenSoftware() {
    return {.element = "software",
            .key = "appid",
            .kind = ScreenKind::combo,
            .items = {{"全部软件", 0}},
            .list = ReferenceList::software};
}

ScreenField screenAgents() {
    return {.element = "agent",
            .key = "agentid",
            .kind = ScreenKind::combo,
            .items = {{"全部管理", -1}, {"直属自身", 0}},
            .list = ReferenceList::agents};
}

ScreenField screenUserGroups() {
    return {.element = "group",
            .key = "groupid",
            .kind = ScreenKind::combo,
            .items = {{"不限", -1}, {"普通", 0}},
            .list = ReferenceList::userGroups};
}

ScreenField screenCardTypes() {
    return {.element = "cards",
            .key = "cardsid",
            .kind = ScreenKind::combo,
            .items = {{"不限", -1}},
            .list = ReferenceList::cardTypes};
}

// The extra captions take the next codes in order: one extra caption gets code 3 and, with a
// rangeEnd, becomes the range code; with no extras the range code is 2.
ScreenField screenComparison(std::string element, std::vector<std::string> more,
                             std::string rangeEnd) {
    ScreenField field{.element = std::move(element), .kind = ScreenKind::combo};
    field.items = {{"不限", 0}, {"小于", 1}, {"大于", 2}};
    for (std::string& caption : more) {
        field.items.push_back({std::move(caption), static_cast<std::int64_t>(field.items.size())});
    }
    if (!rangeEnd.empty()) {
        field.rangeEnd = std::move(rangeEnd);
        field.rangeCode = field.items.back().id;
    }
    return field;
}

ScreenCheck screenPointsCheck() {
    const ScreenCheck wanted = screenEmptyWhenCompared("tally", "tallyType", "请输入用户点数.");
    const ScreenCheck within =
        screenNumberOutside("tally", "tallyType", -99999999.99, 99999999.99,
                            "请输入范围值在-99999999.99 - 99999999.99之间的用户点数.");
    // Only the first failing message is returned: "tally" left empty under a nonzero "tallyType"
    // gives the first message, and "abc" gives the range message.
    return [wanted, within](const JsonDocument& filter) {
        std::optional<std::string> failure = wanted(filter);
        return failure ? failure : within(filter);
    };
}

ScreenField screenRemarks() {
    return {.element = "remarks", .kind = ScreenKind::multiLine};
}

ScreenCheck screenRemarksCheck() {
    return screenLongerThan("remarks", 400, "请输入长度小于400的用户备注.");
}

// m_listFields keeps pointers into m_spec.fields, so that vector must not change size after
// construction.
ScreenWindow::ScreenWindow(ScreenSpec spec) : m_spec(std::move(spec)), m_view(m_spec.layout) {
    for (const ScreenField& field : m_spec.fields) {
        if (!field.list) {
            continue;
        }
        ReferenceComboSpec combo;
        combo.element = field.element;
        combo.list = *field.list;
        combo.fixedItems = field.items;
        switch (*field.list) {
            case ReferenceList::software:
                // The window keeps nothing in the cache; a failure is told.
                combo.failure = FailureToast::shown;
                // Picking a software refills its dependent combos for the picked id.
                combo.onSelected = [this](std::int64_t id) { fillFollowers(id); };
                break;
            case ReferenceList::agents:
                // Not JSON: the network toast; refused: the fixed items again, silently.
                combo.failure = FailureToast::handler;
                break;
            case ReferenceList::userGroups:
            case ReferenceList::cardTypes:
                combo.failure = FailureToast::none;
                break;
        }
        m_lists.push_back(std::make_unique<ReferenceCombo>(std::move(combo)));
        m_listFields.push_back(&field);
    }
    // One remembered id per reference combo, at the same index as in m_lists.
    m_remembered.resize(m_lists.size());
}

bool ScreenWindow::open() {
    // Closing first makes a second open replace the window instead of stacking it.
    close();
    if (!m_view.open("@main:body")) {
        return false;
    }
    redrawMainWindow(true);
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // Reset before restore, so a stored filter overrides these first-item choices and its
        // absence leaves them.
        m_remembered[i] = firstId(*m_listFields[i]);
    }
    m_rememberedSoftware = 0;
    // "out" closes without touching the stored filter, while "cancel" also clears it.
    m_view.onClick({"out", "cancel", "oper"}, [this](kit::Handle clicked) {
        if (m_view.is(clicked, "oper")) {
            apply();
        } else if (m_view.is(clicked, "cancel")) {
            cancel();
        } else {
            close();
        }
    });
    for (const ScreenField& field : m_spec.fields) {
        const kit::Handle h = m_view.element(field.element);
        switch (field.kind) {
            case ScreenKind::date:
                bindDateLayer(h);
                break;
            case ScreenKind::multiLine:
                kit::setAutoWrap(h, true);
                break;
            case ScreenKind::combo:
                // Reference combos put their own items when they fill; until their list is
                // asked for they show these.
                for (const ComboItem& item : field.items) {
                    comboAddItem(h, item.caption, item.id);
                }
                if (!field.rangeEnd.empty()) {
                    // Captures the field by reference into m_spec.fields.
                    registerComboSelectHandler(h, [this, &field, h](int index) {
                        showRangeEnd(field, comboIdAt(h, index));
                    });
                }
                break;
            case ScreenKind::text:
                break;
        }
    }
    // A stored filter that does not parse leaves every field at its first item.
    if (JsonDocument stored; stored.parse(m_spec.list().storedFilter())) {
        restore(stored);
    }
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        ReferenceCombo& combo = *m_lists[i];
        switch (combo.spec().list) {
            case ReferenceList::software:
                combo.bind(m_view);
                // The lists that follow the software are asked for once it has come.
                combo.fill(m_view, 0, {.id = m_remembered[i]}, [this](bool ok) {
                    if (ok) {
                        fillFollowers(m_rememberedSoftware);
                    }
                });
                break;
            case ReferenceList::agents:
                combo.fill(m_view, 0, {.id = m_remembered[i]});
                break;
            // These combos are filled only through fillFollowers.
            case ReferenceList::userGroups:
            case ReferenceList::cardTypes:
                break;
        }
    }
    redrawMainWindow(false);
    return m_view.isLive();
}

void ScreenWindow::close() {
    m_view.close();
}

void ScreenWindow::restore(const JsonDocument& stored) {
    for (const ScreenField& field : m_spec.fields) {
        const std::string& key = keyOf(field);
        if (!stored.exists(key)) {
            continue;
        }
        const kit::Handle h = m_view.element(field.element);
        // Text, date and multi-line fields take the stored text as it is.
        if (field.kind != ScreenKind::combo) {
            setEditText(h, stored.getText(key));
            continue;
        }
        const std::int64_t id = stored.getInt64(key);
        if (!field.list) {
            // A reference combo is not selected here; its id is remembered and held until its list
            // arrives.
            comboSelectById(h, id);  // an id no item has leaves the selection
        }
        // Finds the combo's index so the stored id becomes its held choice.
        for (std::size_t i = 0; i < m_listFields.size(); ++i) {
            if (m_listFields[i] == &field) {
                m_remembered[i] = id;
                if (*field.list == ReferenceList::software) {
                    m_rememberedSoftware = id;
                }
            }
        }
        if (!field.rangeEnd.empty()) {
            showRangeEnd(field, id);
        }
    }
}

void ScreenWindow::fillFollowers(std::int64_t software) {
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (!followsSoftware(m_lists[i]->spec().list)) {
            continue;
        }
        // The stored choice only for the stored software; another one starts on the first item.
        const std::int64_t held =
            software == m_rememberedSoftware ? m_remembered[i] : firstId(*m_listFields[i]);
        m_lists[i]->fill(m_view, software, {.id = held});
    }
}

void ScreenWindow::showRangeEnd(const ScreenField& comparison, std::int64_t chosen) const {
    // The range end is shown only while the comparison holds the range code, and the layout is
    // redone so the hidden element frees its space.
    showElement(m_view.element(comparison.rangeEnd), chosen == comparison.rangeCode);
    if (const kit::Handle main = m_view.findElement("main"); main != 0) {
        kit::adjustLayout(main);
        kit::redraw(main);
    }
}

JsonDocument ScreenWindow::filter() const {
    JsonDocument filter;
    filter.newDocument();
    for (const ScreenField& field : m_spec.fields) {
        const kit::Handle h = m_view.element(field.element);
        if (field.kind == ScreenKind::combo) {
            // Combos give their selected id and other fields give their text, so every field's key
            // is present in the filter.
            filter.setInt64(keyOf(field), comboSelectedId(h));
        } else {
            filter.setText(keyOf(field), getEditText(h));
        }
    }
    return filter;
}

bool ScreenWindow::apply() {
    if (!m_view.isLive()) {
        return false;
    }
    const JsonDocument stored = filter();
    // The checks run in spec order; the first failure shows its message, stores nothing and leaves
    // the window open.
    for (const ScreenCheck& check : m_spec.checks) {
        if (const auto message = check(stored)) {
            showTips(*message);
            return false;
        }
    }
    // A request under way holds the loading layer: the list reloads once it has ended.
    m_spec.list().setStoredFilter(stored.toJson());
    close();
    return true;
}

void ScreenWindow::cancel() {
    // Storing "" removes the filter, so the list goes back to its plain request.
    m_spec.list().setStoredFilter("");
    close();
}

}  // namespace kd
