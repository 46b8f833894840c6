#pragma once
// A combo filled from one of the service's reference lists: the developer's software, the user
// groups or card types of one software, or his agents. Fixed first items, then the list; the
// id to select is held while the list is on its way. Chains (software -> card types, user
// groups) are a selection routine that fills the dependent combo. See docs/page-families.md.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/family/view_slot.h"

namespace kd {

enum class ReferenceList {
    software,    // "getAppGroup"; cache "appGroup"
    userGroups,  // "getAppUserGroupInfo" of one software ("appid"); cache "groupid:<id>"
    cardTypes,   // "getAppCardsGroup" of one software ("appid")
    agents,      // "getAppAgnetGroupInfo"
};

struct ComboItem {
    std::string caption;
    std::int64_t id = 0;
};

struct ReferenceComboSpec {
    std::string element;  // the combo's name in the view
    ReferenceList list = ReferenceList::software;
    std::vector<ComboItem> fixedItems;  // put first on every fill, the first one selected
    // Software: a live cache entry is used without a request. storeFresh keeps a reply fresh
    // from the service for an hour (only where the page's rules say so); a user-group list is
    // taken from the cache only by the combos that keep it there.
    bool storeFresh = false;
    bool loading = false;  // the request shows (and owns) the loading layer
    // Software lists tell their failures; dependent lists fall back to their fixed items.
    FailureToast failure = FailureToast::none;
    // Runs with the chosen item's id when the user picks one (the next link of a chain).
    std::function<void(std::int64_t id)> onSelected;
};

// The id to select once the list has come; none: the first item (whatever its id, so an
// agent combo starts on "全部管理" -1). An id that no item has is still shown, as an item with
// the caption, so saving sends it unchanged: with keepAsItem whether the list lacks it or
// failed; with keepWhenFailed only while the list could not be had (a list that came without
// it says it is gone: the first item stays selected).
struct HeldChoice {
    std::optional<std::int64_t> id;
    std::string caption;
    bool keepAsItem = false;
    bool keepWhenFailed = false;
};

class ReferenceCombo final {
public:
    explicit ReferenceCombo(ReferenceComboSpec spec);

    // Registers the selection routine on the view's combo (once per opening of the view).
    void bind(const ViewSlot& view) const;
    // Empties the combo, puts the fixed items and asks for the list (of software `owner` for
    // the dependent lists). A reply for an earlier fill of the same combo element, or for an
    // earlier opening of the view, is dropped, so an answer for an earlier choice never fills
    // a later one. With a cached list the items are there before fill returns. The object
    // must outlive the view (a static of the page, as the view is).
    // `done` hears whether the list came (false: the fixed items and the held choice stand).
    void fill(const ViewSlot& view, std::int64_t owner = 0, HeldChoice held = {},
              std::function<void(bool ok)> done = {});

    const ReferenceComboSpec& spec() const { return m_spec; }

private:
    void putFixed(kit::Handle combo, const HeldChoice& held) const;
    void fillFrom(const ViewSlot& view, ViewReply& reply, std::int64_t owner,
                  const HeldChoice& held) const;

    ReferenceComboSpec m_spec;
    std::uint64_t m_fills = 0;
};

}  // namespace kd
