// What every list shows whole with the stand-in's sample rows, at the smallest main window and
// at the usual one: dates, amounts, counts and states in their cells, and every header caption.
// Names and remarks may be cut; keys, accounts, order numbers and card types, as long as they
// come, keep at least their first 12 characters. Where even that leaves too little room the
// list scrolls sideways.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <QAbstractButton>
#include <QString>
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

// A list of the console shown in the main window at a size, its rows from the stand-in.
class ShownListTest : public ConsoleTest {
protected:
    virtual const RegisteredList& entry() const = 0;

    void addTestPages() override {
        if (!entry().window) {
            addPage("back", "", entry().name, list());
        }
    }
    void TearDown() override {
        list().leave();
        ConsoleTest::TearDown();
    }

    ListView& list() const { return *entry().view; }

    void showList(WindowSize size) {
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

    // The row of the list's item template (its cells in column order).
    const kit::detail::Node* templateRow() {
        m_template = kit::detail::layoutFile(
            QString::fromStdString(sourceDir() + "/views/" + list().spec().layout + "Temp.xml"));
        const kit::detail::Node* row = m_template ? &m_template->root : nullptr;
        if (row != nullptr && row->tag == "layout") {
            row = row->children.empty() ? nullptr : &row->children.front();
        }
        return row;
    }

private:
    std::shared_ptr<const kit::detail::LayoutDoc> m_template;
};

class ListColumnsTest : public ShownListTest, public ::testing::WithParamInterface<Param> {
protected:
    const RegisteredList& entry() const override { return std::get<0>(GetParam()); }
};

TEST_P(ListColumnsTest, DatesAmountsCountsStatesAndCaptionsShowWhole) {
    showList(std::get<1>(GetParam()));
    const kit::detail::Node* row = templateRow();
    ASSERT_NE(row, nullptr);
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

// --- what a user tells rows apart by ----------------------------------------------------------

enum class Told { Key, Account, OrderNumber, CardType };

struct ToldColumn {
    std::string_view column;
    Told kind;
};

struct ToldList {
    std::string_view name;  // a page's route, or a window's layout
    std::vector<ToldColumn> columns;
};

// Each list's columns of keys, accounts, order numbers and card types.
std::vector<ToldList> toldLists() {
    using enum Told;
    return {
        {"card/card", {{"cdkey", Key}, {"cardsName", CardType}}},
        {"card/cardLog", {{"cdkey", Key}, {"cardsName", CardType}, {"user", Account}}},
        {"card/cardRecord", {{"cardsName", CardType}}},
        {"card/cards", {{"name", CardType}}},
        {"user/cdkeySlist", {{"cdkey", Key}, {"cardsName", CardType}}},
        {"user/userSlist", {{"user", Account}}},
        {"user/onlineSlist", {{"user", Account}}},
        {"agentList", {{"userName", Account}}},
        {"agentCardList", {{"cdkey", Key}, {"lifeUser", Account}}},
        {"agentSlistRecord", {{"cardsName", CardType}}},
        {"agentSoftPrice", {{"name", CardType}}},
        {"store/order", {{"orderId", OrderNumber}, {"mentName", Account}}},
        {"personal/charge", {{"id", OrderNumber}}},
        {"soft/appList", {{"key", Key}}},
        {"soft/Message", {{"user", Account}}},
        {"soft/appReferral", {{"cardsName", CardType}}},
        {"pay/config", {{"name", Account}}},
    };
}

// Values as long as they come, different in every row.
std::string longValue(Told kind, int row) {
    static constexpr std::array<std::string_view, 4> kAccounts = {
        "zhangwei_shanghai_2024", "13800138000_wechat_user", "player.guangzhou.0817@qq.com",
        "华东区域总代理商_王经理"};
    static constexpr std::array<std::string_view, 4> kCardTypes = {
        "至尊永久卡(不限设备)VIP专享", "首充月卡·送7天·限时特惠版", "季卡90天+每日500点数赠送",
        "新用户体验卡-3小时-每人限一次"};
    char text[64];
    switch (kind) {
        case Told::Key:
            // The service's 32 hex digits, or a GUID with its dashes.
            std::snprintf(text, sizeof text,
                          row % 2 == 0 ? "%08X%08X%08X%08X" : "%08X-%04X-%04X-%04X-%08X%04X",
                          0x7A7FFDBCu + static_cast<unsigned>(row), 0x57A4BD62u, 0x1E6911E7u,
                          0x5CB673A0u, 0x9E61u, 0x0D4Bu);
            return text;
        case Told::Account:
            return std::string(kAccounts[static_cast<std::size_t>(row) % kAccounts.size()]) +
                   std::to_string(row);
        case Told::OrderNumber:
            std::snprintf(text, sizeof text, "20261203153045%08d", 10000000 + row * 7919);
            return text;
        case Told::CardType:
            return std::string(kCardTypes[static_cast<std::size_t>(row) % kCardTypes.size()]);
    }
    return {};
}

void PrintTo(const ToldList& list, std::ostream* out) {
    *out << list.name;
}

using ToldParam = std::tuple<ToldList, WindowSize>;

class ToldColumnsTest : public ShownListTest, public ::testing::WithParamInterface<ToldParam> {
protected:
    const RegisteredList& entry() const override {
        static const std::vector<RegisteredList> lists = registeredLists();
        const std::string_view name = std::get<0>(GetParam()).name;
        const auto it = std::find_if(lists.begin(), lists.end(),
                                     [name](const RegisteredList& l) { return l.name == name; });
        if (it == lists.end()) {
            ADD_FAILURE() << "no list " << name;
            return lists.front();
        }
        return *it;
    }
};

TEST_P(ToldColumnsTest, KeysAccountsOrderNumbersAndCardTypesKeepTheirFirst12Characters) {
    const ToldList& told = std::get<0>(GetParam());
    // The stand-in's sample rows with long values in the columns that tell rows apart.
    const std::string api = list().spec().api;
    std::ifstream file(sourceDir() + "/tests/standin/fixtures/" + api + ".json");
    nlohmann::json reply = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(reply.is_object() && reply["data"].is_array() && !reply["data"].empty()) << api;
    int n = 0;
    for (nlohmann::json& row : reply["data"]) {
        for (const ToldColumn& c : told.columns) {
            row[std::string(c.column)] = longValue(c.kind, n);
        }
        ++n;
    }
    service().reply(api, jsonReply(reply));
    showList(std::get<1>(GetParam()));
    const kit::detail::Node* row = templateRow();
    ASSERT_NE(row, nullptr);
    const int rows = kit::listRowCount(list().list());
    ASSERT_EQ(rows, n);
    int checked = 0;
    for (int r = 0; r < rows; ++r) {
        for (const ToldColumn& c : told.columns) {
            for (const kit::detail::Node& cell : row->children) {
                if (cell.attr("bind") != c.column || cell.find("id") == nullptr) {
                    continue;
                }
                const kit::Handle h =
                    kit::listTemplateObject(list().list(), r, std::stoi(cell.attr("id")));
                const auto* button =
                    qobject_cast<const QAbstractButton*>(kit::detail::reg().widget(h));
                if (button == nullptr) {
                    continue;  // a row out of sight is not built
                }
                const QString whole = QString::fromStdString(kit::text(h));
                ASSERT_GT(whole.size(), 12);
                const QString shown = button->text();
                EXPECT_TRUE(shown == whole || (shown.endsWith(QStringLiteral("…")) &&
                                               shown.startsWith(whole.left(12))))
                    << cell.attr("name") << " of row " << r << " shows \"" << shown.toStdString()
                    << "\" of \"" << whole.toStdString() << "\"";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0) << "no cell of " << told.name << " was looked at";
}

std::string toldName(const ::testing::TestParamInfo<ToldParam>& info) {
    std::string name;
    for (const char c : std::get<0>(info.param).name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name + "_" + std::to_string(std::get<1>(info.param).width);
}

INSTANTIATE_TEST_SUITE_P(ListsOfKeysAccountsOrdersAndCardTypes, ToldColumnsTest,
                         ::testing::Combine(::testing::ValuesIn(toldLists()),
                                            ::testing::Values(WindowSize{1024, 768},
                                                              WindowSize{1280, 800})),
                         toldName);

INSTANTIATE_TEST_SUITE_P(EveryList, ListColumnsTest,
                         ::testing::Combine(::testing::ValuesIn(registeredLists()),
                                            ::testing::Values(WindowSize{1024, 768},
                                                              WindowSize{1280, 800})),
                         paramName);

}  // namespace
}  // namespace kd::testing
