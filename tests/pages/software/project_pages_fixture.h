#pragma once
// The project pages of part 3 against the stand-in: variables, referral rewards, messages,
// blacklist, interface documents and algorithm bindings registered under their routes, the
// sample rows of the stand-in's fixtures, and the questions the confirmation layer asked.

#include <string>
#include <utility>
#include <vector>

#include "pages/software/algorithm_binding_page.h"
#include "pages/software/api_doc_page.h"
#include "pages/software/blacklist_page.h"
#include "pages/software/message_list_page.h"
#include "pages/software/referral_list_page.h"
#include "pages/software/variable_list_page.h"
#include "tests/pages/console_fixture.h"
#include "ui/combo_helpers.h"
#include "ui/layers.h"

namespace kd::testing {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

class ProjectPagesTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void addTestPages() override;

    // The questions asked since the last call.
    std::vector<std::string> asked() { return std::exchange(m_asked, {}); }

    // Waits until the form's save is on (its lists are in).
    static bool waitReady(const FormWindow& form) {
        return waitFor([&] { return form.isReady(); });
    }
    // The form's element of that name.
    static kit::Handle in(const FormWindow& form, std::string_view name) {
        return form.view().element(name);
    }
    // The captions of a combo, in order.
    static std::vector<std::string> captions(kit::Handle combo) {
        std::vector<std::string> items;
        for (int i = 0; i < kit::comboCount(combo); ++i) {
            items.push_back(kit::comboItemText(combo, i));
        }
        return items;
    }
    // The index of the combo's item with that id; -1 when it lists none.
    static int indexOfId(kit::Handle combo, std::int64_t id) {
        for (int i = 0; i < kit::comboCount(combo); ++i) {
            if (comboIdAt(combo, i) == id) {
                return i;
            }
        }
        return -1;
    }
    // Picks the item with that id as a user does (its selection routine runs).
    static void pick(kit::Handle combo, std::int64_t id) {
        const int i = indexOfId(combo, id);
        if (i < 0) {
            ADD_FAILURE() << "no item with id " << id;
            return;
        }
        kit::sendInput(combo, kit::Event::ComboSelected, i);
    }
    // Chooses the item with that id once the combo lists it: a page's software list has its own
    // request, which may answer after the page's list.
    static void chooseWhenListed(kit::Handle combo, std::int64_t id) {
        EXPECT_TRUE(waitFor([&] { return indexOfId(combo, id) >= 0; })) << "no item with id " << id;
        comboSelectById(combo, id);
    }
    static json fixture(const std::string& api);

private:
    std::vector<std::string> m_asked;
};

}  // namespace kd::testing
