// The shop and payment lists show states and pay types by their captions; each edit form opens
// with the caption's code selected and, untouched, sends that code as an integer: exactly the
// one caption is its code, any other text the other code. The combos keep their own items.
#include <string>

#include "tests/pages/shop/shop_fixture.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

struct CodeCase {
    const char* list;  // the list whose first row carries the caption
    json row;          // the first row's changed cells
    const char* combo;
    const char* shown;  // the combo's item at opening
    const char* member;
    int sent;  // the member sent untouched
};

class ShopStateCodesTest : public ShopPagesTest {
protected:
    // Opens the edit form of the list's first row; the name of the form and its save.
    std::pair<std::string, std::string> openFirstRow(const CodeCase& c) {
        const std::string list = c.list;
        service().reply(list, jsonReply(sampleWithFirstRow(list, c.row)));
        if (list == "getMallClassList") {
            categories().sent([] { click("@classSlist:new"); });
            categories().clickRow(0, "编辑");
            return {"classSlistForm", "setMallClassList"};
        }
        accounts().sent([] { click("@makeSlist:new"); });
        if (list == "getPayMentList") {
            accounts().clickRow(0, "编辑");
            return {"makeSlistForm", "setPayMentList"};
        }
        m_fixed.sent([&] { accounts().clickRow(0, "固码配置"); });
        m_fixed.clickRow(0, "编辑");
        return {"makeSlistFixedForm", "setPayCodeList"};
    }
};

TEST_F(ShopStateCodesTest, UntouchedEditsSendTheCodeOfTheRowsCaption) {
    const CodeCase cases[] = {
        {"getMallClassList", {{"state", "上架中"}}, "state", "上架中", "state", 0},
        {"getMallClassList", {{"state", "已下架"}}, "state", "已下架", "state", 1},
        {"getMallClassList", {{"state", "审核中"}}, "state", "已下架", "state", 1},
        {"getMallClassList", {{"state", ""}}, "state", "已下架", "state", 1},
        {"getPayMentList", {{"type", "支付宝"}}, "type", "支付宝收款码", "type", 1},
        {"getPayMentList", {{"type", "微信"}, {"code", kWechat}}, "type", "微信收款码", "type", 2},
        {"getPayMentList", {{"type", "银联"}, {"code", kWechat}}, "type", "微信收款码", "type", 2},
        {"getPayMentList", {{"type", "1"}, {"code", kWechat}}, "type", "微信收款码", "type", 2},
        {"getPayMentList", {{"state", "正常"}}, "state", "正常", "state", 0},
        {"getPayMentList", {{"state", "停用"}}, "state", "停用", "state", 1},
        {"getPayMentList", {{"state", "冻结"}}, "state", "停用", "state", 1},
        {"getPayCodeList", {{"state", "正常"}}, "state", "正常", "state", 0},
        {"getPayCodeList", {{"state", "停用"}}, "state", "停用", "state", 1},
        {"getPayCodeList", {{"state", "0"}}, "state", "停用", "state", 1},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.row.dump());
        const auto [form, api] = openFirstRow(c);
        const std::string combo = "@" + form + ":" + c.combo;
        EXPECT_EQ(comboText(combo), c.shown);
        EXPECT_EQ(kit::comboCount(el(combo)), 2) << "no item of the row's own";
        const ojson sent = sentBy(api, [&] { save(form); });
        EXPECT_EQ(sent["data"][c.member], c.sent);
        for (const auto& [key, value] : sent["data"].items()) {
            if (key == "state" || key == "type") {
                EXPECT_TRUE(value.is_number_integer()) << key;
            }
        }
    }
}

}  // namespace
}  // namespace kd::testing
