// Pages opened again from the copies the back body prepares while the console is idle: a list
// page and a page of its own open as their first opening did, whatever was typed, chosen,
// ticked, filtered or scrolled before they were left, and the list sends its first request
// again.

#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/registry.h"
#include "kit/spares.h"
#include "tests/pages/cards/card_pages_fixture.h"
#include "tests/support/prepared_copies.h"
#include "ui/element_basics.h"

namespace kd::testing {
namespace {

json keyRows(int count) {
    json rows = json::array();
    for (int id = 1; id <= count; ++id) {
        rows.push_back(cardKeyRow(id));
    }
    return rows;
}

QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}

class PageReopenTest : public CardPagesTest {
protected:
    // Leaves for the card types, lets the idle work run, and gives the copies then waiting in
    // the body (hidden, unregistered): the next opening of a page must show one of them.
    std::vector<QWidget*> leaveAndPrepare() {
        navigateTo("back", "card/cards", true);
        settleReplies();
        kit::prepareSpares();
        return preparedCopiesIn(el("@back:body"));
    }
};

TEST_F(PageReopenTest, AListPageLeftFilteredTickedAndScrolledOpensAsItsFirstOpeningDid) {
    service().reply(
        "getAppCardList",
        jsonReply(
            {{"status", 200}, {"count", 40}, {"limit", 10}, {"curr", 1}, {"data", keyRows(40)}}));
    ListView& page = cardKeyPage();
    ListDriver keys{*this, page};
    const ojson first = keys.show("card/card");
    settleReplies();
    const auto shown = [&] {
        const std::vector<int> built = kit::listBuiltRows(keys.list());
        return std::vector<std::string>{
            textOf("@cardSlist:cdkey"),
            std::to_string(comboSelectedId(page.view().element("software"))),
            std::to_string(kit::comboSelected(page.pager().sizeCombo())),
            getEditText(page.pager().pageEdit()),
            page.storedFilter(),
            std::to_string(built.empty() ? -1 : built.front())};
    };
    const std::vector<std::string> firstShown = shown();

    type("@cardSlist:cdkey", "KEY1");
    comboSelectById(page.view().element("software"), 6);
    keys.pageSize(1);
    ASSERT_TRUE(waitIdle());
    keys.tick(1);
    page.setStoredFilter(R"({"appid":5,"cdkey":"KEY"})");
    ASSERT_TRUE(waitIdle());
    kit::listScrollToRow(keys.list(), 30);
    keys.tick(32);
    ASSERT_NE(shown(), firstShown);

    const std::vector<QWidget*> copies = leaveAndPrepare();
    EXPECT_EQ(keys.show("card/card"), first);
    ASSERT_TRUE(waitIdle());
    settleReplies();
    EXPECT_TRUE(adoptedFrom(copies, page.view().root()));
    EXPECT_EQ(shown(), firstShown);
    ASSERT_EQ(keys.rowCount(), 40);
    for (int row = 0; row < keys.rowCount(); ++row) {
        EXPECT_FALSE(isRowTicked(keys.list(), row)) << row;
    }
    // Every row shown is bound to its own row of the reply, its tick box clear.
    for (const int row : kit::listBuiltRows(keys.list())) {
        EXPECT_FALSE(kit::isChecked(kit::listTemplateObject(keys.list(), row, 1))) << row;
    }
    EXPECT_EQ(keys.cell(0, "cdkey"), "KEY1");
    // The page works as a first opening's does: its search sends what is typed now.
    type("@cardSlist:cdkey", "KEY7");
    EXPECT_EQ(nextRequest("getAppCardList", [] { click("@cardSlist:search"); })["cdkey"], "KEY7");
}

TEST_F(PageReopenTest, APageOfItsOwnLeftTypedChosenAndScrolledOpensAsItsFirstOpeningDid) {
    navigateTo("back", "card/cardSlistBatch", true);
    settleReplies();
    const kit::Handle software = cardBatchView().element("software");
    const auto keysEdit = [] {
        return static_cast<QPlainTextEdit*>(widgetOf(cardBatchView().element("cdkey")));
    };
    const auto shown = [&] {
        return std::vector<std::string>{
            cardBatchView().text("cdkey"), cardBatchView().text("result"),
            std::to_string(comboSelectedId(cardBatchView().element("software"))),
            std::to_string(keysEdit()->verticalScrollBar()->value())};
    };
    const std::vector<std::string> firstShown = shown();

    std::string lines;
    for (int i = 0; i < 200; ++i) {
        lines += "KEY" + std::to_string(i) + "\n";
    }
    setEditText(cardBatchView().element("cdkey"), lines);
    setEditText(cardBatchView().element("result"), "一行结果");
    comboSelectById(software, 6);
    kit::processEvents();
    keysEdit()->verticalScrollBar()->setValue(keysEdit()->verticalScrollBar()->maximum());
    ASSERT_NE(shown(), firstShown);

    const std::vector<QWidget*> copies = leaveAndPrepare();
    navigateTo("back", "card/cardSlistBatch", true);
    settleReplies();
    EXPECT_TRUE(adoptedFrom(copies, cardBatchView().root()));
    EXPECT_EQ(shown(), firstShown);
    // Its search asks for a software, as on its first opening.
    click("@cardSlistBatch:search");
    EXPECT_EQ(currentToast(), "请选择软件.");
}

}  // namespace
}  // namespace kd::testing
