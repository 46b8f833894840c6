#pragma once
// The card pages against the stand-in: every page of "卡密管理" registered, the user lists as
// stand-ins that record the search text they are shown with, the shell's "open" recorded and
// the user's data folder inside the test's own folder.

#include <string>
#include <vector>

#include "app/page_table.h"
#include "pages/cards/card_batch_page.h"
#include "pages/cards/card_key_pages.h"
#include "pages/cards/card_log_pages.h"
#include "pages/cards/card_record_page.h"
#include "pages/cards/card_type_pages.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "tests/pages/console_fixture.h"
#include "ui/card_keys_viewer.h"
#include "ui/combo_helpers.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"

namespace kd::testing {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

inline std::vector<std::string>& openedFiles() {
    static std::vector<std::string> files;
    return files;
}

// A user list page that only notes the search text it was shown with.
struct SearchedPage final : PageView {
    std::vector<std::string> searches;
    void show() override { searches.push_back(takePendingSearchText()); }
    void leave() override {}
};

// Two software and their lists, as the reference combos ask for them.
json softwareList();
json namedList(int base, const std::string& name);
// A card-key list row of software 5; its lock button shows `lockCaption`.
json cardKeyRow(int id, const std::string& lockCaption = "锁定");

class CardPagesTest : public ConsoleTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void addTestPages() override;

    // Waits until every request sent so far has been answered and handled.
    void settleReplies() {
        ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
        settle(std::chrono::milliseconds(20));
    }
    // The captions of a combo's items, in order.
    static std::vector<std::string> captions(kit::Handle combo) {
        std::vector<std::string> out;
        for (int i = 0; i < comboItemCount(combo); ++i) {
            out.push_back(kit::comboItemText(combo, i));
        }
        return out;
    }
    // A user's pick in a combo: selects the item with the id and raises the selection.
    static void pick(kit::Handle combo, std::int64_t id) {
        for (int i = 0; i < comboItemCount(combo); ++i) {
            if (comboIdAt(combo, i) == id) {
                kit::sendInput(combo, kit::Event::ComboSelected, i);
                return;
            }
        }
        ADD_FAILURE() << "no item with id " << id;
    }

    SearchedPage m_users;
    SearchedPage m_codes;
};

}  // namespace kd::testing
