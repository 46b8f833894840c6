// The shop categories page: its search, the category form (its request, its checks at their
// bounds, the state's code), deletes, and the goods window of a category.
#include <string>

#include "tests/pages/shop/shop_fixture.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// The first load sends an empty name filter at page 1 with 10 rows, and the search sends whatever
// is typed in the name box.
TEST_F(ShopPagesTest, CategoriesSearchByName) {
    const ojson first = categories().show("store/class");
    EXPECT_EQ(first.dump(), R"({"user":"demo","token":"tok-1","name":"","curr":1,"limit":10})");
    // Row 2 shows its state as a name, and the edit test below sends it as code 1.
    EXPECT_EQ(categories().cell(2, "state"), "已下架");
    type("@classSlist:name", "会员");
    EXPECT_EQ(categories().sent([] { click("@classSlist:search"); })["name"], "会员");
}

// Saving without changes sends the row as shown, with 已下架 turned into state 1. The form closes
// after the save and its name field is gone.
TEST_F(ShopPagesTest, CategoryEditSendsTheRowWithTheCodeOfItsState) {
    categories();
    categories().clickRow(2, "编辑");
    EXPECT_EQ(textOf("@classSlistForm:title"), "编辑分类");
    EXPECT_EQ(textOf("@classSlistForm:oper"), "编辑");
    EXPECT_EQ(textOf("@classSlistForm:name"), "旧版授权");
    EXPECT_EQ(comboText("@classSlistForm:state"), "已下架");
    EXPECT_EQ(textOf("@classSlistForm:sort"), "9");
    const ojson unchanged = sentBy("setMallClassList", [&] { save("classSlistForm"); });
    EXPECT_EQ(unchanged.dump(),
              R"({"user":"demo","token":"tok-1","data":{"classid":8,"name":"旧版授权",)"
              R"("state":1,"sort":9,"remarks":"停售"}})");
    EXPECT_EQ(currentToast(), "修改成功");
    EXPECT_EQ(kit::findByName("@classSlistForm:name"), 0);

    // A state the developer picks goes as its code.
    categories().clickRow(2, "编辑");
    // State item 0 goes out as 0: for categories the state code equals the picked index.
    pick("@classSlistForm:state", 0);
    EXPECT_EQ(sentBy("setMallClassList", [&] { save("classSlistForm"); })["data"]["state"], 0);
}

TEST_F(ShopPagesTest, CategoryFormChecksAtTheirBounds) {
    // Ten two-byte characters in code page 936 make 20 bytes; adding "a" makes 21.
    const std::string ten = "会员卡密会员卡密会员";  // 20 bytes in code page 936
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> texts;
        const char* refusal;  // "" : sent
    };
    // A sort of 100 is accepted even though the refusal text says less than 100; 101 is the first
    // value refused.
    const Case cases[] = {
        {"20-byte name", {{"name", ten}}, ""},
        {"21-byte name", {{"name", ten + "a"}}, "请输入小于20位的分类名称."},
        {"empty name", {{"name", ""}}, "请输入小于20位的分类名称."},
        {"sort 100", {{"name", "a"}, {"sort", "100"}}, ""},
        {"sort 101", {{"name", "a"}, {"sort", "101"}}, "请输入范围值小于100的排序."},
        {"400-byte remarks", {{"name", "a"}, {"remarks", std::string(400, 'r')}}, ""},
        {"401-byte remarks",
         {{"name", "a"}, {"remarks", std::string(401, 'r')}},
         "请输入长度小于400的备注."},
    };
    categories();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a new add form, and "a" stands in for the required name wherever the
        // name is not what is being tested.
        click("@classSlist:add");
        fill("classSlistForm", c.texts);
        if (*c.refusal != '\0') {
            expectNothingSent("addMallClassList", [&] { save("classSlistForm"); });
            EXPECT_EQ(currentToast(), c.refusal);
        } else {
            sentBy("addMallClassList", [&] { save("classSlistForm"); });
        }
    }
}

TEST_F(ShopPagesTest, CategoryAddTakesNegativeSortsAndRefusesUnreadableOnes) {
    categories();
    click("@classSlist:add");
    EXPECT_EQ(textOf("@classSlistForm:title"), "添加分类");
    // A negative sort is not refused and goes out as the number -5, with state 0 when no state is
    // picked.
    fill("classSlistForm", {{"name", "新分类"}, {"sort", "-5"}});
    EXPECT_EQ(sentBy("addMallClassList", [&] { save("classSlistForm"); }).dump(),
              R"({"user":"demo","token":"tok-1","data":{"name":"新分类","state":0,"sort":-5,)"
              R"("remarks":""}})");
    // The list comes back at page 1.
    EXPECT_EQ(waitForRequest("getMallClassList", 2)["curr"], 1);

    // One form takes all three unreadable sorts, because each refusal leaves the form open for the
    // next fill.
    click("@classSlist:add");
    // Digits with other characters, a thousands comma, and words are all unreadable and get the
    // range message.
    for (const char* sort : {"第一", "1,000", "5abc"}) {
        fill("classSlistForm", {{"name", "新分类"}, {"sort", sort}});
        expectNothingSent("addMallClassList", [&] { save("classSlistForm"); });
        EXPECT_EQ(currentToast(), "请输入范围值小于100的排序.") << sort;
    }
    // An empty sort is sent as 0 rather than refused.
    fill("classSlistForm", {{"name", "新分类"}, {"sort", ""}});  // an empty sort is 0
    pick("@classSlistForm:state", 1);
    const ojson sent = sentBy("addMallClassList", [&] { save("classSlistForm"); });
    EXPECT_EQ(sent["data"]["sort"], 0);
    EXPECT_EQ(sent["data"]["state"], 1);
}

TEST_F(ShopPagesTest, CategoryDeletesAskTwiceAndTheGoodsWindowOpensOnTheRow) {
    categories();
    expectNothingSent("delMallClassList", [&] { categories().clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    // Agreeing to the first question and declining the second still sends nothing.
    expectNothingSent("delMallClassList", [&] {
        categories().clickRow(1, "删除", {yes(kDeleteAsk), no(kDeleteAskAgain)});
    });
    EXPECT_EQ(
        sentBy("delMallClassList", [&] { categories().clickRow(0, "删除", deleteConfirmed()); })
            .dump(),
        R"({"user":"demo","token":"tok-1","data":[{"id":3}]})");

    // The goods window of row 1 loads that row's category id (5) at page 1, and its title carries
    // the category name.
    const ojson goods = m_goods.sent([&] { categories().clickRow(1, "商品配置"); });
    EXPECT_EQ(goods.dump(), R"({"user":"demo","token":"tok-1","classid":5,"curr":1,"limit":10})");
    EXPECT_EQ(textOf("@classSlistGoods:title"), "商品配置 - 工具激活码");
}

}  // namespace
}  // namespace kd::testing
