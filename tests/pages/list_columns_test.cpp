// What every list shows whole with the stand-in's sample rows, at the smallest main window and
// at the usual one: dates, amounts, counts and states in their cells, and every header caption.
// Keys, names and remarks may be cut; where even that leaves too little room the list scrolls
// sideways.

#include <algorithm>
#include <cctype>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <QAbstractButton>
#include <QWidget>

#include "kit/layout_node.h"
#include "kit/registry.h"
#include "pages/family/list_view.h"
#include "pages/page_registry.h"
#include "tests/pages/console_fixture.h"

namespace kd {

void PrintTo(const RegisteredList& list, std::ostream* out);  // beside the conformance suite

}  // namespace kd

namespace kd::testing {
namespace {

struct WindowSize {
    int width;
    int height;
};

using Param = std::tuple<RegisteredList, WindowSize>;

// Captions whose cells a user reads whole: dates and times, money, counts, states.
constexpr std::string_view kWholeCaptions[] = {
    "时间", "日期", "金额", "余额", "价",   "费",   "实付", "额度", "数量", "次数",
    "点数", "时长", "销量", "多开", "在线", "状态", "支付", "方式", "开放",
};

// Captions that hold one of those words but name a name.
constexpr std::string_view kNameCaptions[] = {"联系方式"};

bool readWhole(const std::string& caption, const std::string& text) {
    static const std::regex date(R"(\d{4}-\d{2}-\d{2}.*)");
    static const std::regex amount(R"(-?\d+\.\d{2})");
    for (const std::string_view name : kNameCaptions) {
        if (caption == name) {
            return false;
        }
    }
    for (const std::string_view word : kWholeCaptions) {
        if (caption.find(word) != std::string::npos) {
            return true;
        }
    }
    return std::regex_match(text, date) || std::regex_match(text, amount);
}

bool isCut(const QWidget* w) {
    return w->property("kdElidedTip").toBool();
}

// The ids of the row's buttons (101 and up), at any depth of the template.
void collectRowButtons(const kit::detail::Node& node, std::vector<int>& ids) {
    for (const kit::detail::Node& child : node.children) {
        if (const std::string* id = child.find("id"); id != nullptr && std::stoi(*id) >= 101) {
            ids.push_back(std::stoi(*id));
        }
        collectRowButtons(child, ids);
    }
}

class ListColumnsTest : public ConsoleTest, public ::testing::WithParamInterface<Param> {
protected:
    void addTestPages() override {
        if (!entry().window) {
            addPage("back", "", entry().name, list());
        }
    }
    void TearDown() override {
        list().leave();
        ConsoleTest::TearDown();
    }

    const RegisteredList& entry() const { return std::get<0>(GetParam()); }
    ListView& list() const { return *entry().view; }

    // Shown with the stand-in's own sample reply.
    void showList() {
        const WindowSize size = std::get<1>(GetParam());
        kit::setSize(mainWindow(), size.width, size.height);
        kit::adjustLayout(mainWindow());
        if (entry().window) {
            list().open(entry().context);
        } else {
            navigateTo("back", entry().name, true);
        }
        ASSERT_TRUE(waitIdle());
        kit::processEvents();
    }
};

TEST_P(ListColumnsTest, DatesAmountsCountsStatesAndCaptionsShowWhole) {
    showList();
    const auto doc = kit::detail::layoutFile(
        QString::fromStdString(sourceDir() + "/views/" + list().spec().layout + "Temp.xml"));
    ASSERT_TRUE(doc);
    const kit::detail::Node* row = &doc->root;
    if (row->tag == "layout") {
        ASSERT_FALSE(row->children.empty());
        row = &row->children.front();
    }
    const int rows = kit::listRowCount(list().list());
    ASSERT_GT(rows, 0) << "the stand-in has sample rows for " << list().spec().api;
    for (int r = 0; r < rows; ++r) {
        for (const kit::detail::Node& cell : row->children) {
            if (cell.find("bind") == nullptr || cell.find("id") == nullptr) {
                continue;
            }
            const kit::Handle h =
                kit::listTemplateObject(list().list(), r, std::stoi(cell.attr("id")));
            const QWidget* w = kit::detail::reg().widget(h);
            if (w == nullptr) {
                continue;  // a row out of sight is not built
            }
            const std::string caption = cell.attr("name");
            const std::string text = kit::text(h);
            if (readWhole(caption, text)) {
                EXPECT_FALSE(isCut(w)) << caption << " \"" << text << "\" of row " << r;
            }
        }
    }
    // A row's buttons are what the user clicks: their captions show whole, whatever the
    // width their column is given in the template.
    std::vector<int> buttons;
    collectRowButtons(*row, buttons);
    for (int r = 0; r < rows; ++r) {
        for (const int id : buttons) {
            const kit::Handle h = kit::listTemplateObject(list().list(), r, id);
            const QWidget* w = kit::detail::reg().widget(h);
            if (w != nullptr && w->isVisible()) {
                EXPECT_FALSE(isCut(w)) << "button \"" << kit::text(h) << "\" of row " << r;
            }
        }
    }
    // No cell is drawn over its neighbour, however narrow the list: a template's fixed widths
    // give way with their columns.
    for (int r = 0; r < rows; ++r) {
        const QWidget* tick = kit::detail::reg().widget(kit::listTemplateObject(
            list().list(), r, std::stoi(row->children.front().attr("id", "0"))));
        if (tick == nullptr || tick->parentWidget() == nullptr) {
            continue;
        }
        std::vector<QRect> cells;
        for (const QWidget* w :
             tick->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible()) {
                cells.push_back(w->geometry());
            }
        }
        std::sort(cells.begin(), cells.end(),
                  [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LT(cells[i - 1].right(), cells[i].left())
                << "row " << r << ": the cell at x " << cells[i - 1].left()
                << " runs into the next";
        }
    }
    // The header's captions, whatever their columns hold.
    const kit::Handle top = kit::findByName("@" + list().spec().layout + ":listTop");
    const QWidget* header = kit::detail::reg().widget(top);
    ASSERT_NE(header, nullptr);
    for (const QWidget* w : header->findChildren<QWidget*>()) {
        if (w->isVisible()) {
            EXPECT_FALSE(isCut(w))
                << "caption \"" << w->property("kdWholeText").toString().toStdString() << "\"";
        }
    }
}

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    std::string name;
    for (const char c : std::get<0>(info.param).name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name + "_" + std::to_string(std::get<1>(info.param).width);
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListColumnsTest,
                         ::testing::Combine(::testing::ValuesIn(registeredLists()),
                                            ::testing::Values(WindowSize{1024, 768},
                                                              WindowSize{1280, 800})),
                         paramName);

}  // namespace
}  // namespace kd::testing
