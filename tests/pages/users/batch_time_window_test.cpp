// The batch time and points windows: the amount edits' keys, clamps and rewriting, the checks
// at submit in order (the amount against its unit's cap, one points bound), every scope asked
// twice naming the software, the scope and the amount, and the six members whatever the scope.

#include <string>

#include "pages/users/batch_time_window.h"
#include "service/reference_cache.h"
#include "tests/pages/users/users_fixture.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

// batchTimeKeyPasses and batchTallyKeyPasses return whether a typed key goes through, and set
// replace only when they rewrite the edit's text. For example, "3650" in unit 2 refuses '1' and
// rewrites the text to "3650", while "3649" lets '1' in, so the leave rules below must clamp five
// digits. Backspace (8) always passes, even at a cap.
TEST(BatchTimeRules, KeysClampsAndRewriting) {
    // tally picks the points rule. unit and the cap on digits are read only for the time rule, so
    // the tally rows hold 0 there.
    struct KeyCase {
        bool tally;
        const char* text;
        std::int64_t unit;
        std::int64_t ch;
        bool passes;
        const char* replaced;  // "" when the text stays
    };
    const KeyCase keys[] = {
        {false, "3650", 2, '1', false, "3650"},  // days at their cap
        {false, "3649", 2, '1', true, ""},       // five digits for now: leaving clamps them
        {false, "12", 2, 'a', false, ""},
        {false, "3650", 2, 8, true, ""},  // backspace
        {false, "99", 9, '9', true, ""},  // an unknown unit bounds nothing
        {true, "1.5", 0, '.', false, ""},
        {true, "1.5", 0, 'a', true, ""},
        {true, "999999.99", 0, '1', false, "999999.99"},
        {true, "999999.99", 0, 8, true, ""},
    };
    for (const KeyCase& k : keys) {
        // A fresh optional on each case tells "no rewrite" (nullopt, compared as "") apart from a
        // rewrite carried over from the case before.
        std::optional<std::string> replace;
        const bool passes = k.tally ? batchTallyKeyPasses(k.text, k.ch, replace)
                                    : batchTimeKeyPasses(k.text, k.unit, k.ch, replace);
        EXPECT_EQ(passes, k.passes) << k.text << " " << k.ch;
        EXPECT_EQ(replace.value_or(""), k.replaced) << k.text << " " << k.ch;
    }

    // What each edit's text becomes when it loses focus: its unit's cap clamps a number, and the
    // text otherwise stays as it is.
    struct LeaveCase {
        const char* text;
        std::int64_t unit;
        const char* left;
    };
    // Traces: "36491" in unit 2 clamps to 3650, "3651" in unit 3 to 521, "99999999" in unit 0 to
    // 5256000, and "0012" in unit 5 to "10", with its leading zeros gone. Text that is no plain
    // number ("abc", "1,000") is kept as typed, and an empty edit becomes "0".
    const LeaveCase times[] = {{"36491", 2, "3650"},  {"3651", 3, "521"},
                               {"abc", 2, "abc"},     {"0012", 5, "10"},  // no number stays
                               {"1,000", 2, "1,000"}, {"", 2, "0"},
                               {"7", 5, "7"},         {"99999999", 0, "5256000"}};
    for (const LeaveCase& t : times) {
        EXPECT_EQ(batchTimeTextOnLeave(t.text, t.unit), t.left) << t.text;
    }
    // The points text always leaves with two decimals, and 1000000 clamps to the edit's cap of
    // 999999.99.
    EXPECT_EQ(batchTallyTextOnLeave("12.5"), "12.50");
    EXPECT_EQ(batchTallyTextOnLeave("letters"), "letters");  // left for the save to refuse
    EXPECT_EQ(batchTallyTextOnLeave("1000000"), "999999.99");
}

// Each test opens the user or single-code window itself. SetUp caches the software list for an
// hour so the software combo fills from it, and gives both submit APIs a success reply. TearDown
// closes both windows so none stays open into the next test.
class BatchTimeWindowTest : public UserPagesTest {
protected:
    void SetUp() override {
        UserPagesTest::SetUp();
        cachePut("appGroup",
                 R"({"status":200,"data":[{"id":7,"name":"软件甲"},{"id":8,"name":"软件乙"}]})",
                 3600);
        service().reply("setAppUserTime", jsonReply({{"status", 200}, {"msg", "操作成功"}}));
        service().reply("setAppCdkeyTime", jsonReply({{"status", 200}, {"msg", "操作成功"}}));
    }
    void TearDown() override {
        userTimeWindow().close();
        singleCodeTimeWindow().close();
        UserPagesTest::TearDown();
    }
    // Selects by item id through a ComboSelected event, so the window's own selection handling
    // runs. A missing id fails the test with the path rather than quietly leaving the last
    // selection in place.
    static void pick(const std::string& path, std::int64_t id) {
        const kit::Handle combo = el(path);
        for (int i = 0; i < comboItemCount(combo); ++i) {
            if (comboIdAt(combo, i) == id) {
                kit::sendInput(combo, kit::Event::ComboSelected, i);
                return;
            }
        }
        ADD_FAILURE() << path << " has no item " << id;
    }
};

// One open window serves every case. A failing check shows its toast and asks nothing. A case that
// passes the checks gets exactly one question, and declining it ends the submit, so setAppUserTime
// is never sent.
TEST_F(BatchTimeWindowTest, ChecksAtSubmitInOrder) {
    openUserTimeWindow();
    ASSERT_TRUE(waitFor([] { return userTimeWindow().isReady(); }));
    struct Case {
        std::int64_t software;
        std::int64_t scope;
        std::int64_t unit;
        const char* time;
        const char* tally;
        const char* message;        // "" when the checks let it through to the questions
        const char* question = "";  // then the first one
    };
    // Bounds of the points check at submit, wider than the edit's own clamp of 999999.99.
    const std::string points = "请输入范围值在0.01 - 99999999.99之间的点数.";
    const Case cases[] = {
        {0, 4, 2, "", "", "请选择操作的软件"},
        {7, 0, 2, "0", "", "请输入操作的时间数值且必须大于0."},
        {7, 2, 2, "-3", "", "请输入操作的时间数值且必须大于0."},
        // Typed (or pasted) past the cap without leaving the edit.
        {7, 2, 2, "36491", "", "请输入范围值在1 - 3650之间的时间数值."},
        {7, 0, 3, "522", "", "请输入范围值在1 - 521之间的时间数值."},
        {7, 1, 2, "", "0.001", points.c_str()},
        {7, 1, 2, "", "0.01", "",
         "确定对软件\"软件甲\"的全部用户执行\"点数未过期\": 增加 0.01 点?"},
        // The submit takes up to 99999999.99, more than the edit's clamp lets be typed.
        {7, 3, 2, "", "1000000", "",
         "确定对软件\"软件甲\"的全部用户执行\"全部点数\": 增加 1000000.00 点?"},
        {7, 3, 2, "", "99999999.99", "",
         "确定对软件\"软件甲\"的全部用户执行\"全部点数\": 增加 99999999.99 点?"},
        {7, 3, 2, "", "100000000", points.c_str()},
        // An amount's reading is its own check, in its place: the software comes first.
        {0, 0, 2, "abc", "abc", "请选择操作的软件"},
        {7, 0, 2, "abc", "", "请输入操作的时间数值且必须大于0."},
        {7, 1, 2, "", "2.5abc", points.c_str()},
        // Only the amount the scope works on is read: the hidden one may hold anything.
        {7, 0, 2, "30", "abc", "", "确定对软件\"软件甲\"的全部用户执行\"时间未过期\": 增加 30 天?"},
        {7, 1, 2, "5abc", "2.5", "",
         "确定对软件\"软件甲\"的全部用户执行\"点数未过期\": 增加 2.50 点?"},
        {7, 4, 2, "abc", "abc", "", "确定对软件\"软件甲\"的全部用户执行\"全部解绑\"?"},
    };
    // Every field is set again in each case, including an empty amount, so no value from the case
    // before reaches this click.
    for (const Case& c : cases) {
        pick("@userSlistOvertime:software", c.software);
        pick("@userSlistOvertime:scope", c.scope);
        comboSelectById(el("@userSlistOvertime:timeType"), c.unit);
        type("@userSlistOvertime:time", c.time);
        type("@userSlistOvertime:tally", c.tally);
        const bool passes = *c.message == '\0';
        if (passes) {
            // Only the first question gets an answer. Declining it must stop the submit before any
            // second question.
            setNextConfirmAnswers({no(c.question)});  // declined at the first question
        }
        click("@userSlistOvertime:oper");
        if (!passes) {
            EXPECT_EQ(currentToast(), c.message) << c.time << " " << c.tally;
        }
        // asked() hands over the questions since its last read, so the count covers this case's
        // click alone: 0 for a failed check and 1 for a declined question.
        EXPECT_EQ(asked().size(), passes ? 1u : 0u) << c.time << " " << c.tally;
    }
    // No case accepts a question, so no request is sent for the whole table.
    EXPECT_EQ(countOf("setAppUserTime"), 0u);
}

// "全部解绑" sends whatever the hidden fields hold, after the software check only: an amount
// that is no number goes as 0.
TEST_F(BatchTimeWindowTest, UnbindingAllSendsTheHiddenAmountsAsTheyRead) {
    // The user list page is shown behind the window.
    users.show("user/userSlist");
    openUserTimeWindow();
    ASSERT_TRUE(waitFor([] { return userTimeWindow().isReady(); }));
    // Scope 4 is picked last, after the garbage amounts are typed, so its check order sees them as
    // they stand. The sent body holds "time":0 and "tally":0.
    pick("@userSlistOvertime:software", 8);
    type("@userSlistOvertime:time", "abc");
    type("@userSlistOvertime:tally", "12abc");
    pick("@userSlistOvertime:scope", 4);
    setNextConfirmAnswers(
        {yes("确定对软件\"软件乙\"的全部用户执行\"全部解绑\"?"),
         yes("将批量修改软件\"软件乙\"的全部用户(\"全部解绑\"),操作后不可恢复,请再次确认!!!")});
    // nextRequest runs the click and returns the body of the setAppUserTime request it causes.
    const ojson sent = nextRequest("setAppUserTime", [] { click("@userSlistOvertime:oper"); });
    EXPECT_EQ(sent["data"].dump(),
              R"({"appid":8,"scope":4,"type":0,"timeType":0,"time":0,"tally":0})");
}

// For scopes 2, 1 and 4 this checks which rows the scope shows, that declining either question
// sends nothing, and then the two exact questions and the full request body. Type 0 reads as 增加
// and type 1 as 扣除, and the unit 0 word in these questions is 分.
TEST_F(BatchTimeWindowTest, EveryScopeIsAskedTwiceNamingSoftwareScopeAndAmount) {
    struct Case {
        std::int64_t scope;
        std::int64_t type;
        const char* time;
        const char* tally;
        std::vector<std::string> questions;
        bool hasType;
        bool timeRow;
        bool tallyRow;
    };
    const Case cases[] = {
        {2,
         0,
         "30",
         "5",
         {"确定对软件\"软件乙\"的全部用户执行\"全部时间\": 增加 30 分?",
          "将批量修改软件\"软件乙\"的全部用户(\"全部时间\" 增加 30 "
          "分),操作后不可恢复,请再次确认!!!"},
         true,
         true,
         false},
        {1,
         1,
         "0",
         "2.5",
         {"确定对软件\"软件乙\"的全部用户执行\"点数未过期\": 扣除 2.50 点?",
          "将批量修改软件\"软件乙\"的全部用户(\"点数未过期\" 扣除 2.50 "
          "点),操作后不可恢复,请再次确认!!!"},
         true,
         false,
         true},
        {4,
         0,
         "0",
         "0",
         {"确定对软件\"软件乙\"的全部用户执行\"全部解绑\"?",
          "将批量修改软件\"软件乙\"的全部用户(\"全部解绑\"),操作后不可恢复,请再次确认!!!"},
         false,
         false,
         false},
    };
    users.show("user/userSlist");
    for (const Case& c : cases) {
        // The window is opened again in each case, because a successful submit closes it.
        openUserTimeWindow();
        ASSERT_TRUE(waitFor([] { return userTimeWindow().isReady(); }));
        pick("@userSlistOvertime:software", 8);
        pick("@userSlistOvertime:scope", c.scope);
        EXPECT_EQ(kit::isShown(el("@userSlistOvertime:type")), c.hasType);
        EXPECT_EQ(kit::isShown(el("@userSlistOvertime:times")), c.timeRow);
        EXPECT_EQ(kit::isShown(el("@userSlistOvertime:tallys")), c.tallyRow);
        // The type combo is set even where it is hidden (scope 4), and the body still carries the
        // value 0.
        comboSelectById(el("@userSlistOvertime:type"), c.type);
        type("@userSlistOvertime:time", c.time);
        type("@userSlistOvertime:tally", c.tally);

        // Declining either question sends nothing.
        for (const std::vector<ConfirmAnswer>& answers :
             {std::vector{no(c.questions[0])},
              std::vector{yes(c.questions[0]), no(c.questions[1])}}) {
            setNextConfirmAnswers(answers);
            click("@userSlistOvertime:oper");
            // Drains the questions of the declined rounds, so the check after the accepted round
            // compares only its own two.
            asked();
        }
        EXPECT_EQ(countOf("setAppUserTime"), 0u);

        setNextConfirmAnswers({yes(c.questions[0]), yes(c.questions[1])});
        const ojson sent = nextRequest("setAppUserTime", [] { click("@userSlistOvertime:oper"); });
        EXPECT_EQ(asked(), c.questions);
        // The six members whatever the scope.
        EXPECT_EQ(sent,
                  ojson::parse(R"({"user":"demo","token":"tok-1","data":{"appid":8,"scope":)" +
                               std::to_string(c.scope) + R"(,"type":)" + std::to_string(c.type) +
                               R"(,"timeType":0,"time":)" + std::string(c.time) + R"(,"tally":)" +
                               c.tally + "}}"));
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(userTimeWindow().isOpen());
        EXPECT_EQ(currentToast(), "操作成功");
        // Clears the recorded requests so the zero count for the next case covers its own rounds
        // only.
        service().clearRequests();
    }
}

// The single-code window uses the same element paths as the user window, but it sends
// setAppCdkeyTime and its questions name 单码.
TEST_F(BatchTimeWindowTest, TheUnitAndLeavingTheEditsHoldTheAmounts) {
    codes.show("user/cdkeySlist");
    openSingleCodeTimeWindow();
    ASSERT_TRUE(waitFor([] { return singleCodeTimeWindow().isReady(); }));
    pick("@userSlistOvertime:timeType", 2);  // 天
    type("@userSlistOvertime:time", "3650");
    // sendInput is true when the window swallows the key: '1' on "3650" days is refused, so the
    // text stays.
    EXPECT_TRUE(kit::sendInput(el("@userSlistOvertime:time"), kit::Event::CharInput, '1'));
    EXPECT_EQ(textOf("@userSlistOvertime:time"), "3650");
    type("@userSlistOvertime:time", "3649");
    // On "3649" the key is not swallowed and goes on to the edit. The next line types its result,
    // because the edit's own insertion is not run here.
    EXPECT_FALSE(kit::sendInput(el("@userSlistOvertime:time"), kit::Event::CharInput, '1'));
    type("@userSlistOvertime:time", "36491");  // the digit went in
    // Losing focus clamps 36491 days to the cap of 3650.
    kit::sendInput(el("@userSlistOvertime:time"), kit::Event::FocusLost);
    EXPECT_EQ(textOf("@userSlistOvertime:time"), "3650");
    // Changing the unit to weeks clamps again, from 3650 to 521, with no focus change needed.
    pick("@userSlistOvertime:timeType", 3);  // 周
    EXPECT_EQ(textOf("@userSlistOvertime:time"), "521");
    type("@userSlistOvertime:tally", "12.5");
    kit::sendInput(el("@userSlistOvertime:tally"), kit::Event::FocusLost);
    EXPECT_EQ(textOf("@userSlistOvertime:tally"), "12.50");

    pick("@userSlistOvertime:software", 7);
    pick("@userSlistOvertime:scope", 0);
    setNextConfirmAnswers({yes("确定对软件\"软件甲\"的全部单码执行\"时间未过期\": 增加 521 周?"),
                           yes("将批量修改软件\"软件甲\"的全部单码(\"时间未过期\" 增加 521 "
                               "周),操作后不可恢复,请再次确认!!!")});
    const ojson sent = nextRequest("setAppCdkeyTime", [] { click("@userSlistOvertime:oper"); });
    EXPECT_EQ(sent["data"]["time"], 521);
    EXPECT_EQ(sent["data"]["timeType"], 3);
    // The single-code list behind reloads its first page.
    EXPECT_EQ(waitForRequest("getAppCdkeyList", 2)["curr"], 1);
}

}  // namespace
}  // namespace kd::testing
