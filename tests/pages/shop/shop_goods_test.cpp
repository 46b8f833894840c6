// The goods window of a category: its requests carry the category, the form's software -> card
// types chain (cached software list, the goods item's own choices, a later pick), the checks
// at their bounds, and copying a goods item's link.
#include <string>

#include "platform/clipboard.h"
#include "service/reference_cache.h"
#include "tests/pages/shop/shop_fixture.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr const char* kCategory = R"({"classId":5,"name":"工具激活码"})";

class ShopGoodsTest : public ShopPagesTest {
protected:
    void SetUp() override {
        ShopPagesTest::SetUp();
        // Card types per software: software 1 has 11 and 13, software 2 has 12 and 14.
        service().replyWith("getAppCardsGroup", [](const standin::RecordedRequest& r) {
            const int app = r.data.value("appid", 0);
            json data = json::array();
            if (app == 1) {
                data = {{{"id", 11}, {"name", "天卡"}}, {{"id", 13}, {"name", "月卡"}}};
            } else if (app == 2) {
                data = {{{"id", 12}, {"name", "周卡"}}, {{"id", 14}, {"name", "年卡"}}};
            }
            return jsonReply({{"status", 200}, {"data", data}});
        });
        m_goods.open(kCategory);
    }

    // Waits until the open form has every list it asked for.
    bool formReady() {
        return waitFor([] {
            const kit::Handle oper = el("@classSlistGoodsForm:oper");
            return oper != 0 && kit::isEnabled(oper) && !isLoading();
        });
    }
};

TEST_F(ShopGoodsTest, EditSelectsTheItemsSoftwareAndCardTypeFromACachedList) {
    cachePut("appGroup", fileText(sourceDir() + "/tests/standin/fixtures/getAppGroup.json"), 3600);
    m_goods.clickRow(1, "编辑");
    ASSERT_TRUE(formReady());
    EXPECT_EQ(countOf("getAppGroup"), 0u);
    EXPECT_EQ(comboText("@classSlistGoodsForm:software"), "示例软件");
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "月卡");
    EXPECT_EQ(textOf("@classSlistGoodsForm:price"), "19.90");

    // The next item right after: its own software and card type.
    m_goods.clickRow(2, "编辑");
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:software"), "演示工具");
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "周卡");
    const ojson sent = sentBy("setMallGoodsList", [&] { save("classSlistGoodsForm"); });
    EXPECT_EQ(sent.dump(),
              R"({"user":"demo","token":"tok-1","data":{"classid":5,"goodsid":23,"appid":2,)"
              R"("cardsid":12,"state":1,"name":"演示工具周卡","price":6,"count":0,)"
              R"("sort":5,"remarks":""}})");
}

// The list shows the listing state by its caption: exactly "上架中" is listed (0), any other
// text delisted (1); an untouched edit sends that code.
TEST_F(ShopGoodsTest, EditSendsTheStateCodeOfTheRowsCaption) {
    const struct {
        const char* caption;
        const char* shown;
        int sent;
    } cases[] = {
        {"上架中", "上架中", 0}, {"已下架", "已下架", 1}, {"售罄", "已下架", 1}, {"", "已下架", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        service().reply("getMallGoodsList",
                        jsonReply(sampleWithFirstRow("getMallGoodsList", {{"state", c.caption}})));
        m_goods.sent([] { click("@classSlistGoods:new"); });
        m_goods.clickRow(0, "编辑");
        ASSERT_TRUE(formReady());
        EXPECT_EQ(comboText("@classSlistGoodsForm:state"), c.shown);
        EXPECT_EQ(kit::comboCount(el("@classSlistGoodsForm:state")), 2);
        const std::size_t loads = countOf("getMallGoodsList");
        const ojson sent = sentBy("setMallGoodsList", [&] { save("classSlistGoodsForm"); });
        EXPECT_EQ(sent["data"]["state"], c.sent);
        EXPECT_EQ(waitForRequest("getMallGoodsList", loads + 1)["curr"],
                  1);  // the saved item shows
        EXPECT_TRUE(sent["data"]["state"].is_number_integer());
    }
}

TEST_F(ShopGoodsTest, APickedSoftwareBringsItsCardTypes) {
    m_goods.clickRow(0, "编辑");
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "天卡");
    pick("@classSlistGoodsForm:software", 2);  // 演示工具: the item's card type 11 is not there
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "请选择卡类");
    expectNothingSent("setMallGoodsList", [&] { save("classSlistGoodsForm"); });
    EXPECT_EQ(currentToast(), "请选择卡类.");
    pick("@classSlistGoodsForm:software", 1);  // back: the item's own card type again
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "天卡");

    click("@classSlistGoodsForm:out");
    click("@classSlistGoods:add");
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:software"), "请选择软件");
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "请选择卡类");
    expectNothingSent("addMallGoodsList", [&] { save("classSlistGoodsForm"); });
    EXPECT_EQ(currentToast(), "请选择软件.");
    pick("@classSlistGoodsForm:software", 2);
    ASSERT_TRUE(formReady());
    EXPECT_EQ(comboText("@classSlistGoodsForm:cards"), "请选择卡类");
    pick("@classSlistGoodsForm:cards", 2);
    fill("classSlistGoodsForm", {{"name", "年卡"}, {"price", "88.8"}});
    EXPECT_EQ(sentBy("addMallGoodsList", [&] { save("classSlistGoodsForm"); }).dump(),
              R"({"user":"demo","token":"tok-1","data":{"classid":5,"appid":2,"cardsid":14,)"
              R"("state":0,"name":"年卡","price":88.8,"count":0,"sort":0,"remarks":""}})");
}

TEST_F(ShopGoodsTest, FormChecksAtTheirBounds) {
    const std::string ten = "示例软件月卡示例软件";  // 20 bytes in code page 936
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> texts;
        const char* refusal;  // "" : sent
    };
    const Case cases[] = {
        {"20-byte name", {{"name", ten}}, ""},
        {"21-byte name", {{"name", ten + "1"}}, "请输入长度小于20位的商品名称."},
        {"empty name", {{"name", ""}}, "请输入长度小于20位的商品名称."},
        {"price 0", {{"price", "0"}}, "请输入范围值在0.01-9999.99之间的销售价格."},
        {"price 0.00000001",
         {{"price", "0.00000001"}},
         "请输入范围值在0.01-9999.99之间的销售价格."},
        // Above 1e-7 passes, though the message names 0.01.
        {"price 0.009", {{"price", "0.009"}}, ""},
        {"price 0.000001", {{"price", "0.000001"}}, ""},
        {"price 0.01", {{"price", "0.01"}}, ""},
        {"price 9999.99", {{"price", "9999.99"}}, ""},
        // The message's bound, not ten times it.
        {"price 10000", {{"price", "10000"}}, "请输入范围值在0.01-9999.99之间的销售价格."},
        {"price not a number", {{"price", "免费"}}, "请输入范围值在0.01-9999.99之间的销售价格."},
        {"count 9999", {{"count", "9999"}}, ""},
        {"count 10000", {{"count", "10000"}}, "请输入范围值在0-9999之间的销售数量."},
        // Refused only above 9999: the message's 0 is not checked.
        {"count -1", {{"count", "-1"}}, ""},
        {"count no number", {{"count", "10件"}}, "请输入范围值在0-9999之间的销售数量."},
        {"sort 100", {{"sort", "100"}}, ""},
        {"sort 101", {{"sort", "101"}}, "请输入范围值小于100的排序."},
        {"401-byte remarks", {{"remarks", std::string(401, 'r')}}, "请输入长度小于400的备注."},
        // A number that does not read fails in its field's place: after the fields before it,
        // before the fields after it.
        {"empty name and price not a number",
         {{"name", ""}, {"price", "免费"}},
         "请输入长度小于20位的商品名称."},
        {"price not a number and count 10000",
         {{"price", "免费"}, {"count", "10000"}},
         "请输入范围值在0.01-9999.99之间的销售价格."},
        {"count 10000 and sort not a number",
         {{"count", "10000"}, {"sort", "前"}},
         "请输入范围值在0-9999之间的销售数量."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_goods.clickRow(0, "编辑");
        ASSERT_TRUE(formReady());
        fill("classSlistGoodsForm", c.texts);
        if (*c.refusal != '\0') {
            expectNothingSent("setMallGoodsList", [&] { save("classSlistGoodsForm"); });
            EXPECT_EQ(currentToast(), c.refusal);
        } else {
            sentBy("setMallGoodsList", [&] { save("classSlistGoodsForm"); });
        }
    }
}

TEST_F(ShopGoodsTest, LinkIsCopiedAndDeletesCarryTheCategory) {
    platform::setClipboardText("");
    m_goods.clickRow(1, "复制链接");
    EXPECT_EQ(platform::clipboardText(), "https://shop.example.com/g/22");
    EXPECT_EQ(currentToast(), "已为您自动将商品网址复制到剪辑板.");
    EXPECT_TRUE(shownToast().withIcon);
    // A clipboard that refuses the link: no word of a copy.
    dismissToast();
    platform::setClipboardGate(+[](std::string_view) { return false; });
    m_goods.clickRow(0, "复制链接");
    platform::setClipboardGate(nullptr);
    EXPECT_EQ(platform::clipboardText(), "https://shop.example.com/g/22");
    EXPECT_EQ(currentToast(), "");

    expectNothingSent("delMallGoodsList", [&] { m_goods.clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    m_goods.tick(0);
    m_goods.tick(2);
    EXPECT_EQ(sentBy("delMallGoodsList", [&] { m_goods.clickToolbar("delSet", deleteConfirmed()); })
                  .dump(),
              R"({"user":"demo","token":"tok-1","classid":5,"data":[{"id":21},{"id":23}]})");
}

}  // namespace
}  // namespace kd::testing
