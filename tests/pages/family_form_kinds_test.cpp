// The form family's number kinds and its own checks: a number field is read from its whole
// text (else its message and nothing sent), a real keeps the record's own text until it is
// edited, and a form's own checks run in their own order before the fields' checks.

#include <optional>
#include <string>

#include "pages/family/form_window.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

constexpr const char* kNumbersForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="numbersForm">
  <vbox name="main" class="mask" overlay="fill" align="center">
    <vbox class="dialog" width="360">
      <edit name="count"/>
      <edit name="points"/>
      <edit name="whole"/>
      <edit name="first"/>
      <edit name="second"/>
      <button name="out" text="关闭"/>
      <button name="cancel" text="取消"/>
      <button name="oper" text="保存"/>
    </vbox>
  </vbox>
</layout>
)";

FormSpec numbersSpec() {
    FormSpec spec;
    spec.layout = "numbersForm";
    spec.fields = {
        {.element = "count",
         .path = "data.count",
         .kind = FieldKind::integer,
         .from = "count",
         .notNumber = "请输入数量."},
        // No message of its own: what its range check says of a value beyond the range.
        {.element = "points",
         .path = "data.points",
         .kind = FieldKind::real,
         .from = "points",
         .check = numberBetween(-100, 100, "点数在-100到100之间.")},
        // Neither: the form's own message.
        {.element = "whole", .path = "data.whole", .kind = FieldKind::integerOfAmount},
        {.element = "first", .path = "data.first", .check = bytesBetween(1, 4, "第一项太长.")},
        {.element = "second", .path = "data.second"},
    };
    spec.modes = {{.name = "edit", .api = "setNumbers"}};
    spec.prepare = [](FormWindow&, JsonDocument& request) -> std::optional<std::string> {
        if (request.getText("data.second").empty()) {
            return "请先填第二项.";
        }
        if (request.getText("data.first") == request.getText("data.second")) {
            return "两项不能相同.";
        }
        return std::nullopt;
    };
    return spec;
}

FormWindow& numbersForm() {
    static FormWindow form(numbersSpec());
    return form;
}

class FamilyFormKindsTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        useViews({{"numbersForm.xml", kNumbersForm}});
    }
    void TearDown() override {
        numbersForm().close();
        ConsoleTest::TearDown();
    }
    static void set(const char* name, const char* text) {
        setEditText(numbersForm().view().element(name), text);
    }
};

// A number field's whole text is its number; otherwise the save shows the field's message and
// sends nothing.
TEST_F(FamilyFormKindsTest, NumbersAreReadWholeElseTheFieldsMessageStopsTheSave) {
    ASSERT_TRUE(numbersForm().open("edit", R"({"points":"12.345678","count":3})"));
    EXPECT_EQ(getEditText(numbersForm().view().element("points")), "12.345678");
    set("first", "a");
    set("second", "b");
    struct Case {
        const char* field;
        const char* typed;
        std::optional<double> sent;  // nothing: refused with `message`
        const char* message;
    };
    const Case cases[] = {
        {"count", "3", 3, ""},
        {"count", "１２", 12, ""},
        {"count", " 12 ", 12, ""},
        {"count", "", 0, ""},
        {"count", "-3", -3, ""},
        {"count", "2147483647", 2147483647, ""},
        {"count", "12.7", std::nullopt, "请输入数量."},  // an integer field cuts nothing
        {"count", "12abc", std::nullopt, "请输入数量."},
        {"count", "1,000", std::nullopt, "请输入数量."},
        {"count", "5e1", std::nullopt, "请输入数量."},
        {"count", "two", std::nullopt, "请输入数量."},
        {"count", "2147483648", std::nullopt, "请输入数量."},  // beyond 32 bits, never wrapped
        {"count", "-99999999999", std::nullopt, "请输入数量."},
        {"points", "１.２５", 1.25, ""},
        {"points", "-0.5", -0.5, ""},
        {"points", "1,5", std::nullopt, "点数在-100到100之间."},
        {"points", "5e1", std::nullopt, "点数在-100到100之间."},
        {"points", "abc", std::nullopt, "点数在-100到100之间."},
        {"whole", "12.75", 12, ""},  // a fraction this kind cuts
        {"whole", "-12.75", -12, ""},
        {"whole", "１２", 12, ""},
        {"whole", "12abc", std::nullopt, "请输入正确的数值."},
        {"whole", "99999999999", std::nullopt, "请输入正确的数值."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " [" + c.typed + "]");
        set("count", "1");
        set("points", "1");
        set("whole", "1");
        set(c.field, c.typed);
        if (c.sent) {
            EXPECT_EQ(numbersForm().unreadableNumber(), std::nullopt);
            EXPECT_DOUBLE_EQ(numbersForm().request().getNumber(std::string("data.") + c.field),
                             *c.sent);
        } else {
            EXPECT_FALSE(numbersForm().save());
            EXPECT_EQ(currentToast(), c.message);
        }
    }
    // Two at once: the first in field order speaks.
    set("count", "abc");
    set("points", "abc");
    EXPECT_FALSE(numbersForm().save());
    EXPECT_EQ(currentToast(), "请输入数量.");
    EXPECT_TRUE(requestsOf("setNumbers").empty());

    // Untouched, the record's real goes as its own text read.
    ASSERT_TRUE(numbersForm().open("edit", R"({"points":"12.345678","count":3})"));
    set("first", "a");
    set("second", "b");
    service().reply("setNumbers", jsonReply({{"status", 200}, {"msg", "已保存"}}));
    const ojson sent = nextRequest("setNumbers", [] { numbersForm().save(); });
    EXPECT_EQ(sent["data"]["points"], 12.345678);

    ASSERT_TRUE(numbersForm().open("edit", R"({"points":12.5})"));
    EXPECT_EQ(getEditText(numbersForm().view().element("points")), "12.5");
    set("points", "１.２５");
    EXPECT_EQ(numbersForm().request().getNumber("data.points"), 1.25);
}

TEST_F(FamilyFormKindsTest, TheFormsOwnChecksRunFirstInTheirOwnOrder) {
    ASSERT_TRUE(numbersForm().open("edit"));
    set("first", "too long");
    EXPECT_FALSE(numbersForm().save());
    EXPECT_EQ(currentToast(), "请先填第二项.");
    set("second", "too long");
    EXPECT_FALSE(numbersForm().save());
    EXPECT_EQ(currentToast(), "两项不能相同.");
    set("second", "b");
    EXPECT_FALSE(numbersForm().save());
    EXPECT_EQ(currentToast(), "第一项太长.");
    EXPECT_TRUE(requestsOf("setNumbers").empty());
}

}  // namespace
}  // namespace kd::testing
