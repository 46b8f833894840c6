// Values kept as they came: a list cell read as a code or a caption, and a form combo that
// shows the value and sends it back unchanged until the user picks an item.
#include <string>

#include "pages/family/form_window.h"
#include "pages/family/kept_value.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {
namespace {

using ojson = nlohmann::ordered_json;

constexpr const char* kKeptForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="keptForm">
  <vbox name="main" overlay="fill">
    <text name="title"/>
    <combo name="state">
      <item text="上架中" data="0"/>
      <item text="已下架" data="1"/>
    </combo>
    <button name="out"/><button name="cancel"/><button name="oper"/>
  </vbox>
</layout>
)";

FormWindow& keptForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "keptForm";
        spec.fields = {{.element = "state", .path = "data.state", .kind = FieldKind::comboId}};
        spec.modes = {{.name = "add", .api = "addKept"}, {.name = "edit", .api = "setKept"}};
        spec.onOpened = [](FormWindow& f) { showKeptCombo(f, "state", "state"); };
        spec.prepare = [](FormWindow& f, JsonDocument& request) -> std::optional<std::string> {
            putKeptCombo(f, request, "state", "data.state", "state");
            return std::nullopt;
        };
        return spec;
    }());
    return form;
}

TEST(KeptValue, CellsAreCodesOnlyWhenTheyAreNumbers) {
    struct Case {
        const char* cell;
        std::optional<std::int64_t> code;
        const char* json;  // as putKept writes it
    };
    const Case cases[] = {
        {"1", 1, R"({"v":1})"},
        {"-3", -3, R"({"v":-3})"},
        {"+2", 2, R"({"v":2})"},
        {"上架中", std::nullopt, R"({"v":"上架中"})"},
        {"", std::nullopt, R"({"v":""})"},
        {"1a", std::nullopt, R"({"v":"1a"})"},
        {"-", std::nullopt, R"({"v":"-"})"},
    };
    for (const Case& c : cases) {
        const KeptValue value = readKeptCell(c.cell);
        EXPECT_EQ(value.code, c.code) << c.cell;
        JsonDocument doc;
        doc.newDocument();
        putKept(doc, "v", value);
        EXPECT_EQ(doc.toJson(), c.json);
        const KeptValue back = keptAt(doc, "v");
        EXPECT_EQ(back.code, c.code) << c.cell;
        EXPECT_EQ(back.caption, c.code ? std::to_string(*c.code) : std::string(c.cell));
    }
}

class KeptComboTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        useViews({{"keptForm.xml", kKeptForm}});
    }
    ojson saved(const char* api) {
        const ojson request = nextRequest(api, [] { click("@keptForm:oper"); });
        EXPECT_TRUE(waitIdle());
        return request["data"]["state"];
    }
    static std::string shown() {
        const kit::Handle combo = el("@keptForm:state");
        return kit::comboItemText(combo, kit::comboSelected(combo)) + "/" +
               std::to_string(kit::comboCount(combo));
    }
};

TEST_F(KeptComboTest, ValueGoesBackAsItCameUntilTheUserPicks) {
    struct Case {
        const char* opening;
        const char* shown;  // the selected item and the number of items
        ojson sent;
    };
    const Case cases[] = {
        {R"({"state":"已下架"})", "已下架/2", "已下架"},
        {R"({"state":"审核中"})", "审核中/3", "审核中"},
        {R"({"state":1})", "已下架/2", 1},
        {R"({"state":7})", "7/3", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        keptForm().open("edit", c.opening);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(saved("setKept"), c.sent);
    }
    // A pick of a code is the user's choice: its code goes. The caption's own item, picked
    // again, still stands for the value as it came.
    keptForm().open("edit", R"({"state":"审核中"})");
    kit::sendInput(el("@keptForm:state"), kit::Event::ComboSelected, 0);
    EXPECT_EQ(saved("setKept"), 0);
    keptForm().open("edit", R"({"state":"审核中"})");
    kit::sendInput(el("@keptForm:state"), kit::Event::ComboSelected, 1);
    kit::sendInput(el("@keptForm:state"), kit::Event::ComboSelected, 2);
    EXPECT_EQ(saved("setKept"), "审核中");
    // A form opened without the value sends the selected item's code.
    keptForm().open("add");
    EXPECT_EQ(shown(), "上架中/2");
    EXPECT_EQ(saved("addKept"), 0);
}

}  // namespace
}  // namespace kd::testing
