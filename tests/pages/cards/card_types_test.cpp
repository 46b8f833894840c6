// The card types page and its twin forms against the stand-in: the exact requests, the record's
// points and price as they came, the held user group of an edited type, the groups asked of the
// service for every software chosen (a late list for an earlier one dropped), the time converter
// and what leaving the value edits writes back.

#include <string>

#include "service/reference_cache.h"
#include "tests/pages/cards/card_pages_fixture.h"
#include "ui/element_basics.h"
#include "ui/time_converter.h"

namespace kd::testing {
namespace {

json typeRow(int id, int appId, int groupId, const std::string& groupName) {
    return {{"id", id},         {"appId", appId},     {"appName", "软件" + std::to_string(appId)},
            {"name", "月卡"},   {"groupId", groupId}, {"groupName", groupName},
            {"time", "43200"},  {"tally", "9.999"},   {"open", "2"},
            {"price", "0.125"}, {"remarks", "备注"},  {"createdTime", "2026-12-01 10:00:00"},
            {"edit", "编辑"},   {"dele", "删除"}};
}

class CardTypesTest : public CardPagesTest {
protected:
    void SetUp() override {
        CardPagesTest::SetUp();
        service().reply("getAppCardsList",
                        jsonReply({{"status", 200},
                                   {"count", 2},
                                   {"data", json::array({typeRow(31, 5, 52, "组5-2"),
                                                         typeRow(32, 6, 99, "旧的组")})}}));
        service().reply("setAppCardsList", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
        service().reply("addAppCardsList", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
        types.show("card/cards");
    }
    void TearDown() override {
        cardTypeForm().close();
        CardPagesTest::TearDown();
    }
    kit::Handle field(const char* name) const { return cardTypeForm().view().element(name); }
    bool waitReady() {
        return waitFor([] { return cardTypeForm().isReady(); });
    }
    // The save, and the list's reload at page 1 it brings.
    ojson saved(const std::string& api) {
        const std::size_t lists = countOf("getAppCardsList");
        const ojson sent = nextRequest(api, [this] { kit::click(field("oper")); });
        EXPECT_EQ(waitForRequest("getAppCardsList", lists + 1)["curr"], 1);
        EXPECT_TRUE(waitIdle());
        return sent;
    }

    ListDriver types{*this, cardTypePage()};
};

TEST_F(CardTypesTest, TheSoftwareChoiceCountsFromTheNextSearch) {
    settleReplies();  // the software list
    comboSelectById(cardTypePage().view().element("software"), 6);
    settle();
    EXPECT_EQ(countOf("getAppCardsList"), 1u);
    const ojson next = types.sent([] { kit::click(cardTypePage().view().element("search")); });
    EXPECT_EQ(next, ojson::parse(R"({"user":"demo","token":"tok-1","appid":6,"curr":1,
        "limit":10})"));
    service().reply("delAppCardsList", jsonReply({{"status", 200}, {"msg", "删除成功"}}));
    types.tick(0);
    types.tick(1);
    const ojson deleted =
        nextRequest("delAppCardsList", [&] { types.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(deleted["data"], ojson::parse(R"([{"id":31},{"id":32}])"));
}

TEST_F(CardTypesTest, TheEditFormSavesTheRowWithItsGroupKeptAsItWas) {
    types.clickRow(0, "编辑");
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(kit::text(field("title")), "编辑卡类");
    EXPECT_EQ(kit::text(field("oper")), "保存");
    EXPECT_FALSE(kit::isEnabled(field("software")));
    EXPECT_EQ(comboSelectedId(field("software")), 5);
    EXPECT_EQ(comboSelectedId(field("group")), 52);
    // Points and price as the record has them, saved untouched as they came.
    EXPECT_EQ(getEditText(field("tally")), "9.999");
    EXPECT_EQ(getEditText(field("price")), "0.125");
    EXPECT_EQ(saved("setAppCardsList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"cardsid":31,"appid":5,
                  "groupid":52,"time":43200,"open":2,"tally":9.999,"price":0.125,"name":"月卡",
                  "remarks":"备注"}})"));
    EXPECT_EQ(currentToast(), "修改成功");
    EXPECT_FALSE(cardTypeForm().isOpen());

    // A group the list lacks is gone: "普通" is shown and saved as 0. While the list cannot be
    // had, the row's group stays, never "普通" in its place.
    for (const bool fails : {false, true}) {
        if (fails) {
            service().reply("getAppUserGroupInfo", jsonReply({{"status", 500}, {"msg", "错"}}));
        }
        types.clickRow(1, "编辑");
        ASSERT_TRUE(waitReady());
        EXPECT_EQ(comboSelectedId(field("group")), fails ? 99 : 0) << fails;
        EXPECT_EQ(kit::text(field("group")), fails ? "旧的组" : "普通") << fails;
        EXPECT_EQ(saved("setAppCardsList")["data"]["groupid"], fails ? 99 : 0) << fails;
    }
}

TEST_F(CardTypesTest, TheAddFormAsksForTheGroupsOfTheSoftwareChosenLast) {
    // What an edit window of the end users keeps is not asked of the service here.
    for (const char* key : {"groupid:5", "groupid:6"}) {
        cachePut(key, R"({"status":200,"data":[{"id":9,"name":"旧组"}]})", 3600);
    }
    openCardTypeAddWindow();
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(captions(field("group")), (std::vector<std::string>{"普通"}));
    hold("getAppUserGroupInfo");
    pick(field("software"), 5);
    ASSERT_TRUE(waitHeld("getAppUserGroupInfo"));
    EXPECT_FALSE(cardTypeForm().isReady());  // the save waits for the groups
    pick(field("software"), 6);
    ASSERT_TRUE(waitFor([this] { return service().heldReplies("getAppUserGroupInfo") == 2; }));
    release("getAppUserGroupInfo");
    ASSERT_TRUE(waitReady());
    settleReplies();
    EXPECT_EQ(captions(field("group")), (std::vector<std::string>{"普通", "组6-1", "组6-2"}));

    setEditText(field("name"), "季卡");
    setEditText(field("time"), "129600");
    setEditText(field("tally"), "0");
    setEditText(field("open"), "0");
    setEditText(field("price"), "30");
    comboSelectById(field("group"), 62);
    EXPECT_EQ(saved("addAppCardsList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":6,"groupid":62,
                  "time":129600,"open":0,"tally":0,"price":30,"name":"季卡","remarks":""}})"));
}

TEST_F(CardTypesTest, ChecksComeInTheirOwnOrderBeforeAnythingIsSent) {
    openCardTypeAddWindow();
    ASSERT_TRUE(waitReady());
    struct Case {
        std::int64_t software;
        const char* name;
        const char* time;
        const char* open;
        const char* toast;
    };
    const Case cases[] = {
        {0, "", "99999999", "99", "请选择软件."},
        {5, "", "99999999", "99", "请输入小于20位的卡类名称."},  // before the time, as asked
        {5, "一二三四五六七八九十壹", "1", "1", "请输入小于20位的卡类名称."},
        {5, "月卡", "5256001", "99", "卡类充值时间超过最大值."},
        {5, "月卡", "5256000", "51", "多开数值范围在0-50之间."},
    };
    for (const Case& c : cases) {
        if (comboSelectedId(field("software")) != c.software) {
            pick(field("software"), c.software);
            ASSERT_TRUE(waitReady());
        }
        setEditText(field("name"), c.name);
        setEditText(field("time"), c.time);
        setEditText(field("open"), c.open);
        EXPECT_FALSE(cardTypeForm().save()) << c.toast;
        EXPECT_EQ(currentToast(), c.toast);
    }
    EXPECT_TRUE(requestsOf("addAppCardsList").empty());
}

// Each value edit is read whole: a text that is no number gets the field's message, nothing is
// sent, and leaving the edit keeps what was typed. Full-width digits and blanks around count.
TEST_F(CardTypesTest, AValueThatIsNoNumberIsRefusedWithItsFieldsMessage) {
    openCardTypeAddWindow();
    ASSERT_TRUE(waitReady());
    pick(field("software"), 5);
    ASSERT_TRUE(waitReady());
    const std::pair<const char*, const char*> fields[] = {
        {"time", "卡类充值时间超过最大值."},
        {"open", "多开数值范围在0-50之间."},
        {"tally", "请输入小于8位的用户点数."},
        {"price", "请输入正确的卡类价格."},
    };
    for (const auto& [name, toast] : fields) {
        for (const char* typed : {"1,440", "abc", "two", "1,000", "5e1", "12abc"}) {
            SCOPED_TRACE(std::string(name) + " " + typed);
            setEditText(field("name"), "月卡");
            for (const char* other : {"time", "open", "tally", "price"}) {
                setEditText(field(other), "1");
            }
            setEditText(field(name), typed);
            kit::sendInput(field(name), kit::Event::FocusLost);
            EXPECT_EQ(getEditText(field(name)), typed);
            EXPECT_FALSE(cardTypeForm().save());
            EXPECT_EQ(currentToast(), toast);
        }
    }
    EXPECT_TRUE(requestsOf("addAppCardsList").empty());

    setEditText(field("time"), " １４４０ ");
    setEditText(field("open"), "２");
    setEditText(field("tally"), "１．５");
    setEditText(field("price"), "1000");
    EXPECT_EQ(saved("addAppCardsList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":5,"groupid":0,
                  "time":1440,"open":2,"tally":1.5,"price":1000,"name":"月卡","remarks":""}})"));
}

TEST_F(CardTypesTest, TheValueEditsAreHeldOnLeavingAndTheConverterWritesMinutes) {
    openCardTypeAddWindow();
    ASSERT_TRUE(waitReady());
    setEditText(field("time"), "9999999");
    kit::sendInput(field("time"), kit::Event::FocusLost);
    EXPECT_EQ(getEditText(field("time")), "5256000");
    setEditText(field("tally"), "1234567");
    kit::sendInput(field("tally"), kit::Event::FocusLost);
    EXPECT_EQ(getEditText(field("tally")), "999999.00");
    setEditText(field("tally"), "2.5");
    kit::sendInput(field("tally"), kit::Event::FocusLost);
    EXPECT_EQ(getEditText(field("tally")), "2.50");

    kit::click(field("rec"));
    ASSERT_NE(timeConverterRoot(), 0);
    comboSelectById(kit::byName("@layerTime:type"), 3);  // days
    setEditText(kit::byName("@layerTime:data"), "7");
    kit::click(kit::byName("@layerTime:oper"));
    EXPECT_EQ(getEditText(field("time")), "10080");
}

}  // namespace
}  // namespace kd::testing
