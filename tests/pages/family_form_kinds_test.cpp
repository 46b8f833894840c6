// The form family's number kinds and its own checks: an integer typed beyond 32 bits is held to
// them, a real keeps the record's own text until it is edited, and a form's own checks run in
// their own order before the fields' checks.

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
        {.element = "count", .path = "data.count", .kind = FieldKind::integer, .from = "count"},
        {.element = "points", .path = "data.points", .kind = FieldKind::real, .from = "points"},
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

TEST_F(FamilyFormKindsTest, IntegersAreHeldTo32BitsAndRealsKeepTheirTextUntilEdited) {
    ASSERT_TRUE(numbersForm().open("edit", R"({"points":"12.345678","count":3})"));
    EXPECT_EQ(getEditText(numbersForm().view().element("points")), "12.345678");
    struct Case {
        const char* count;
        std::int64_t sent;
    };
    for (const Case& c : {Case{"3", 3}, Case{"１２", 12}, Case{"12.7", 12}, Case{"", 0},
                          Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483648LL}}) {
        set("count", c.count);
        EXPECT_EQ(numbersForm().request().getInt64("data.count"), c.sent) << c.count;
    }
    set("count", "3");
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
