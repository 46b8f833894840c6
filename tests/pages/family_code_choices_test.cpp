// Code choices of the form family: a combo or radio group filled with a code that none of its
// items or radios has shows it as a choice of its own and sends it back unchanged, until the
// user picks another; a later fill replaces that choice rather than adding a second one.
#include <string>

#include "pages/family/form_window.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

constexpr const char* kCodesForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="codesForm">
  <vbox name="main" overlay="fill">
    <text name="title"/>
    <combo name="state">
      <item text="正常" data="0"/>
      <item text="停用" data="1"/>
    </combo>
    <hbox name="charge">
      <radio id="0" text="免费" checked="true"/>
      <radio id="1" text="计时"/>
    </hbox>
    <button name="out"/><button name="cancel"/><button name="oper"/>
  </vbox>
</layout>
)";

FormWindow& codesForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "codesForm";
        spec.fields = {
            {.element = "state", .path = "data.state", .kind = FieldKind::comboId, .from = "state"},
            {.element = "charge",
             .path = "data.charge",
             .kind = FieldKind::radioGroup,
             .from = "charge"},
        };
        spec.modes = {{.name = "add", .api = "addCodes"}, {.name = "edit", .api = "setCodes"}};
        return spec;
    }());
    return form;
}

class FamilyCodeChoicesTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        useViews({{"codesForm.xml", kCodesForm}});
    }
    void TearDown() override {
        codesForm().close();
        ConsoleTest::TearDown();
    }
    ojson saved(const char* api) {
        const ojson request = nextRequest(api, [] { click("@codesForm:oper"); });
        EXPECT_TRUE(waitIdle());
        return request["data"];
    }
    // The selected item and how many there are.
    static std::string combo() {
        const kit::Handle h = el("@codesForm:state");
        return kit::comboItemText(h, kit::comboSelected(h)) + "/" +
               std::to_string(kit::comboCount(h));
    }
    // The checked radios' captions and how many radios there are.
    static std::string radios() {
        const kit::Handle group = el("@codesForm:charge");
        std::string checked;
        for (int i = 0; i < kit::childCount(group); ++i) {
            if (kit::isChecked(kit::childAt(group, i))) {
                checked += kit::text(kit::childAt(group, i));
            }
        }
        return checked + "/" + std::to_string(kit::childCount(group));
    }
};

TEST_F(FamilyCodeChoicesTest, ACodeWithoutItsChoiceIsShownAndSentBack) {
    const struct {
        const char* opening;
        const char* combo;
        const char* radios;
        const char* sent;
    } cases[] = {
        {R"({"state":1,"charge":1})", "停用/2", "计时/2", R"({"state":1,"charge":1})"},
        {R"({"state":0,"charge":0})", "正常/2", "免费/2", R"({"state":0,"charge":0})"},
        {R"({"state":2,"charge":7})", "其他(2)/3", "其他(7)/3", R"({"state":2,"charge":7})"},
        {R"({"state":-1,"charge":-3})", "其他(-1)/3", "其他(-3)/3", R"({"state":-1,"charge":-3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        ASSERT_TRUE(codesForm().open("edit", c.opening));
        EXPECT_EQ(combo(), c.combo);
        EXPECT_EQ(radios(), c.radios);
        EXPECT_EQ(saved("setCodes").dump(), c.sent);
    }

    // The user's pick goes, the code's own choice staying one to pick again.
    ASSERT_TRUE(codesForm().open("edit", R"({"state":2,"charge":7})"));
    kit::sendInput(el("@codesForm:state"), kit::Event::ComboSelected, 1);
    kit::click(kit::childById(el("@codesForm:charge"), 0));
    EXPECT_EQ(radios(), "免费/3");
    EXPECT_EQ(saved("setCodes").dump(), R"({"state":1,"charge":0})");

    // A form opened without codes keeps the layout's own choices.
    ASSERT_TRUE(codesForm().open("add"));
    EXPECT_EQ(combo(), "正常/2");
    EXPECT_EQ(radios(), "免费/2");
    EXPECT_EQ(saved("addCodes").dump(), R"({"state":0,"charge":0})");
}

TEST_F(FamilyCodeChoicesTest, ALaterFillReplacesTheCodesOwnChoice) {
    ASSERT_TRUE(codesForm().open("edit", R"({"state":2,"charge":7})"));
    JsonDocument reply;
    ASSERT_TRUE(reply.parse(R"({"data":{"state":3,"charge":8}})"));
    codesForm().fillFrom(reply, "data.");
    EXPECT_EQ(combo(), "其他(3)/3");
    EXPECT_EQ(radios(), "其他(8)/3");
    EXPECT_EQ(saved("setCodes").dump(), R"({"state":3,"charge":8})");

    ASSERT_TRUE(codesForm().open("edit", R"({"state":2,"charge":7})"));
    ASSERT_TRUE(reply.parse(R"({"data":{"state":1,"charge":1}})"));
    codesForm().fillFrom(reply, "data.");
    EXPECT_EQ(combo(), "停用/2");
    EXPECT_EQ(radios(), "计时/2");
    EXPECT_EQ(saved("setCodes").dump(), R"({"state":1,"charge":1})");
}

}  // namespace
}  // namespace kd::testing
