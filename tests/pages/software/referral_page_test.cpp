// The referral rewards page: the list and its delete, the edit window's fixed software and card
// type, the add window's card types by software (a late list for an earlier choice fills
// nothing), the value edits' clamps on focus loss, the checks in order at their bounds, and a
// row whose type caption the console does not know.

#include "pages/software/referral_rules.h"
#include "tests/pages/software/project_pages_fixture.h"
#include "ui/element_basics.h"
#include "ui/time_converter.h"

namespace kd::testing {
namespace {

class ReferralPageTest : public ProjectPagesTest {
protected:
    ListDriver rules{*this, referralListPage()};

    // The edit loses the focus after `text` was typed; gives what it shows then.
    static std::string leave(kit::Handle edit, const std::string& text) {
        setEditText(edit, text);
        kit::sendInput(edit, kit::Event::FocusLost);
        return getEditText(edit);
    }
};

TEST_F(ReferralPageTest, TheListFiltersBySoftwareAndDeletesByIdOnly) {
    rules.show("soft/appReferral");
    ASSERT_EQ(rules.rowCount(), 3);
    chooseWhenListed(el("@softAppReferral:software"), 1);
    EXPECT_EQ(rules.sent([] { click("@softAppReferral:search"); }),
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":1,"curr":1,"limit":10})"));

    rules.tick(0);
    rules.tick(2);
    const ojson reload = rules.sent([&] { rules.clickToolbar("delSet", deleteConfirmed()); });
    EXPECT_EQ(reload["curr"], 1);
    EXPECT_EQ(waitForRequest("delAppReferralList"),
              ojson::parse(R"({"user":"demo","token":"tok-1","data":[{"id":31},{"id":33}]})"));
    EXPECT_EQ(asked(), (std::vector<std::string>{"确定删除?删除后将不可恢复!!",
                                                 "删除后不可恢复,请再次确认!!!"}));
}

TEST_F(ReferralPageTest, TheEditWindowSendsTheRuleWithItsFixedSoftwareAndCardType) {
    rules.show("soft/appReferral");
    rules.clickRow(1, "编辑");
    FormWindow& form = referralEditWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(textOf("@softAppReferralForm:title"), "编辑推荐");
    EXPECT_EQ(captions(in(form, "software")), std::vector<std::string>{"示例软件"});
    EXPECT_EQ(captions(in(form, "cards")), std::vector<std::string>{"月卡"});
    EXPECT_FALSE(kit::isEnabled(in(form, "software")));
    EXPECT_FALSE(kit::isEnabled(in(form, "cards")));
    EXPECT_EQ(comboSelectedId(in(form, "type")), 1);  // "每次奖励"
    EXPECT_EQ(getEditText(in(form, "refTime")), "43200");

    setEditText(in(form, "recTally"), "0.01");
    const std::size_t loads = countOf("getAppReferralList");
    const ojson saved = sentBy("setAppReferralList", [] { click("@softAppReferralForm:oper"); });
    EXPECT_EQ(waitForRequest("getAppReferralList", loads + 1)["curr"], 1);
    EXPECT_EQ(saved, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"referid":32,
        "appid":1,"cardsid":13,"type":1,"refTime":43200,"refTally":5.0,"recTime":0,
        "recTally":0.01}})"));
    EXPECT_FALSE(form.isOpen());
}

// The Part would save a row of an unknown caption as "首充奖励"; here the developer has to pick.
TEST_F(ReferralPageTest, ARowOfAnUnknownTypeCaptionIsNeverSavedAsAType) {
    json rows = fixture("getAppReferralList");
    rows["data"][0]["type"] = "推荐奖励";
    service().reply("getAppReferralList", jsonReply(rows));
    rules.show("soft/appReferral");
    rules.clickRow(0, "编辑");
    FormWindow& form = referralEditWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(kit::comboItemText(in(form, "type"), kit::comboSelected(in(form, "type"))),
              "请选择奖励类型");
    expectNothingSent("setAppReferralList", [] { click("@softAppReferralForm:oper"); });
    EXPECT_EQ(currentToast(), "请选择奖励类型.");

    pick(in(form, "type"), 0);
    EXPECT_EQ(
        sentBy("setAppReferralList", [] { click("@softAppReferralForm:oper"); })["data"]["type"],
        0);
}

TEST_F(ReferralPageTest, ValueEditsAreClampedWhenTheyLoseTheFocus) {
    rules.show("soft/appReferral");
    rules.clickToolbar("add");
    FormWindow& form = referralAddWindow();
    ASSERT_TRUE(waitReady(form));
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"refTime", "5256001", "5256000"},
        {"recTime", "99999999999", "5256000"},
        {"refTime", "5256000", "5256000"},
        {"refTime", "-5", "-5"},
        {"recTime", "", "0"},
        {"refTime", "１２", "12"},
        {"refTime", "１２abc", "１２abc"},  // no number: left for the save to refuse
        {"refTally", "1,000", "1,000"},
        {"refTally", "1000000", "999999.00"},
        {"recTally", "999999.001", "999999.00"},
        {"refTally", "12.5", "12.50"},
        {"recTally", "-0.5", "-0.50"},
        {"refTally", "", "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leave(in(form, c.edit), c.typed), c.shown) << c.edit << " " << c.typed;
    }
}

// Each minutes edit has its own converter button: the minutes it works out land in that edit.
TEST_F(ReferralPageTest, EachConverterButtonWritesTheMinutesOfItsOwnEdit) {
    rules.show("soft/appReferral");
    rules.clickToolbar("add");
    FormWindow& form = referralAddWindow();
    ASSERT_TRUE(waitReady(form));
    struct Case {
        const char* button;
        const char* edit;
        const char* other;
    };
    for (const Case& c : {Case{"ref", "refTime", "recTime"}, Case{"rec", "recTime", "refTime"}}) {
        setEditText(in(form, "refTime"), "0");
        setEditText(in(form, "recTime"), "0");
        kit::click(in(form, c.button));
        ASSERT_NE(timeConverterRoot(), 0) << c.button;
        comboSelectById(kit::byName("@layerTime:type"), 3);  // days
        setEditText(kit::byName("@layerTime:data"), "7");
        kit::click(kit::byName("@layerTime:oper"));
        EXPECT_EQ(timeConverterRoot(), 0) << c.button;
        EXPECT_EQ(getEditText(in(form, c.edit)), "10080") << c.button;
        EXPECT_EQ(getEditText(in(form, c.other)), "0") << c.button;
    }
}

TEST_F(ReferralPageTest, TheChecksRunInOrderAtTheirBounds) {
    rules.show("soft/appReferral");
    rules.clickToolbar("add");
    FormWindow& form = referralAddWindow();
    ASSERT_TRUE(waitReady(form));

    struct Case {
        std::int64_t software;
        std::int64_t cards;
        const char* refTime;
        const char* refTally;
        const char* recTime;
        const char* recTally;
        const char* toast;
    };
    const Case cases[] = {
        {0, 0, "0", "0", "0", "0", "请选择软件."},
        {1, 0, "1", "0", "0", "0", "请选择卡类."},
        {1, 11, "-1", "0", "0", "0", "请输入范围在0-5256000内的推荐人时间."},
        {1, 11, "5256001", "0", "0", "0", "请输入范围在0-5256000内的推荐人时间."},
        {1, 11, "0", "-0.01", "0", "0", "请输入范围在0.00-999999.00内的推荐人点数."},
        {1, 11, "0", "999999.01", "0", "0", "请输入范围在0.00-999999.00内的推荐人点数."},
        {1, 11, "0", "0", "5256001", "0", "请输入范围在0-5256000内的充值人时间."},
        {1, 11, "0", "0", "0", "1000000", "请输入范围在0.00-999999.00内的充值人点数."},
        {1, 11, "0", "0.00", "0", "0.00", "没有设置赠送数值,有点搞笑了!"},
        // A value that is no number: its own field's message, never read as its leading number.
        {1, 11, "12abc", "0", "0", "1", "请输入范围在0-5256000内的推荐人时间."},
        {1, 11, "0", "1,000", "0", "1", "请输入范围在0.00-999999.00内的推荐人点数."},
        {1, 11, "0", "0", "5e1", "1", "请输入范围在0-5256000内的充值人时间."},
        {1, 11, "0", "0", "0", "two", "请输入范围在0.00-999999.00内的充值人点数."},
    };
    for (const Case& c : cases) {
        if (comboSelectedId(in(form, "software")) != c.software) {
            pick(in(form, "software"), c.software);
            ASSERT_TRUE(waitIdle());
        }
        comboSelectById(in(form, "cards"), c.cards);
        setEditText(in(form, "refTime"), c.refTime);
        setEditText(in(form, "refTally"), c.refTally);
        setEditText(in(form, "recTime"), c.recTime);
        setEditText(in(form, "recTally"), c.recTally);
        expectNothingSent("addAppReferralList", [] { click("@softAppReferralForm:oper"); });
        EXPECT_EQ(currentToast(), c.toast) << c.refTime << " " << c.refTally;
    }

    // The upper bounds pass, and one point anywhere is a reward.
    setEditText(in(form, "refTime"), "5256000");
    setEditText(in(form, "recTally"), "999999");
    const ojson added = sentBy("addAppReferralList", [] { click("@softAppReferralForm:oper"); });
    EXPECT_EQ(added, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":1,
        "cardsid":11,"type":0,"refTime":5256000,"refTally":0.0,"recTime":0,
        "recTally":999999.0}})"));
}

// A rule that grants a single value, whichever of the four it is, is a reward.
TEST_F(ReferralPageTest, AnyOneValueAloneIsAReward) {
    rules.show("soft/appReferral");
    struct Case {
        const char* edit;
        const char* typed;
        ojson sent;
    };
    const Case cases[] = {
        {"refTime", "1", 1},
        {"refTally", "0.01", 0.01},
        {"recTime", "1", 1},
        {"recTally", "0.01", 0.01},
    };
    for (const Case& c : cases) {
        rules.clickToolbar("add");
        FormWindow& form = referralAddWindow();
        ASSERT_TRUE(waitReady(form));
        pick(in(form, "software"), 1);
        ASSERT_TRUE(waitIdle());
        comboSelectById(in(form, "cards"), 11);
        for (const char* edit : {"refTime", "refTally", "recTime", "recTally"}) {
            setEditText(in(form, edit), "0");
        }
        setEditText(in(form, c.edit), c.typed);
        const std::size_t loads = countOf("getAppReferralList");
        const ojson added =
            sentBy("addAppReferralList", [] { click("@softAppReferralForm:oper"); });
        EXPECT_EQ(added["data"][c.edit], c.sent) << c.edit;
        EXPECT_EQ(waitForRequest("getAppReferralList", loads + 1)["curr"], 1);  // the rule shows
        EXPECT_FALSE(form.isOpen()) << c.edit;
        ASSERT_TRUE(waitIdle());
    }
}

// Choosing another software while the first one's card types are on their way sends nothing
// (the loading layer is up); the late list then fills nothing under the later choice.
TEST_F(ReferralPageTest, CardTypesForAnEarlierSoftwareNeverFillALaterChoice) {
    rules.show("soft/appReferral");
    rules.clickToolbar("add");
    FormWindow& form = referralAddWindow();
    ASSERT_TRUE(waitReady(form));
    EXPECT_EQ(captions(in(form, "cards")), std::vector<std::string>{"请选择卡类"});

    hold("getAppCardsGroup");
    pick(in(form, "software"), 1);
    ASSERT_TRUE(waitHeld("getAppCardsGroup"));
    EXPECT_EQ(requestsOf("getAppCardsGroup").back().data,
              ojson::parse(R"({"user":"demo","token":"tok-1","appid":1})"));
    expectNothingSent("getAppCardsGroup", [&] { pick(in(form, "software"), 2); });
    release("getAppCardsGroup");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(captions(in(form, "cards")), std::vector<std::string>{"请选择卡类"});

    service().reply("getAppCardsGroup",
                    jsonReply({{"status", 200}, {"data", {{{"id", 21}, {"name", "演示月卡"}}}}}));
    pick(in(form, "software"), 2);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(captions(in(form, "cards")), (std::vector<std::string>{"请选择卡类", "演示月卡"}));

    // A refused list leaves only the first item, without a toast.
    service().reply("getAppCardsGroup", jsonReply({{"status", 500}, {"msg", "无卡类"}}));
    pick(in(form, "software"), 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(captions(in(form, "cards")), std::vector<std::string>{"请选择卡类"});
    EXPECT_NE(currentToast(), "无卡类");
}

// The add window's software list comes without the loading layer, so it never closes one that
// another request opened.
TEST_F(ReferralPageTest, TheAddWindowsSoftwareListLeavesAnotherRequestsLayerShown) {
    rules.show("soft/appReferral");
    cacheExpire("appGroup");
    hold("getAppGroup");
    rules.clickToolbar("add");
    ASSERT_TRUE(waitHeld("getAppGroup"));
    hold("getAppReferralList");
    click("@softAppReferral:new");
    ASSERT_TRUE(waitHeld("getAppReferralList"));

    release("getAppGroup");
    ASSERT_TRUE(waitReady(referralAddWindow()));
    EXPECT_TRUE(isLoading());
    expectNothingSent("getAppReferralList", [] { click("@softAppReferral:new"); });
    release("getAppReferralList");
    EXPECT_TRUE(waitIdle());
}

TEST(ReferralRules, TypesByCaptionOnly) {
    EXPECT_EQ(referralTypeOfCaption("首充奖励"), 0);
    EXPECT_EQ(referralTypeOfCaption("每次奖励"), 1);
    EXPECT_EQ(referralTypeOfCaption(""), std::nullopt);
    EXPECT_EQ(referralTypeOfCaption("首充奖励 "), std::nullopt);
    EXPECT_FALSE(isReferralType(-1));
}

}  // namespace
}  // namespace kd::testing
