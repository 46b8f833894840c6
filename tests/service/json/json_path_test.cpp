/*
 * Checks how a dotted path with bracketed indexes is split into steps, and how JsonDocument uses
 * those steps. Getters walk the tree without changing it. Setters create or convert the nodes
 * along the way. removeMember builds its path before it looks. A document with no root refuses
 * writes. stepsOf renders a JsonPath back as text, so each case compares against one string.
 */
#include <gtest/gtest.h>

#include "service/json/json_document.h"
#include "service/json/json_path.h"

namespace kd {
namespace {

// The steps of a path, written as "name" and "[n]", joined by blanks.
std::string stepsOf(std::string_view path) {
    const JsonPath steps(path);
    std::string out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!out.empty()) {
            out += ' ';
        }
        // An index step prints its signed number, so "a[-1]" keeps "[-1]"; a name step prints as
        // stored, so blanks inside a name survive.
        out += steps[i].isIndex ? "[" + std::to_string(steps[i].index) + "]"
                                : std::string(steps[i].name);
    }
    return out;
}

TEST(JsonPath, SplitsIntoSteps) {
    // Each pair is a path and its expected steps. Leading, trailing and doubled dots add no step,
    // and an empty or unreadable index reads as 0. An unclosed bracket leaves its digits as a
    // name. A backslash keeps the next dot or bracket in the name, and a doubled backslash yields
    // one backslash while the following dot still splits.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"data", "data"},
        {"data.appid", "data appid"},
        {"data[0].id", "data [0] id"},
        {"info.data[0]", "info data [0]"},
        {"[0].name", "[0] name"},
        {".a", "a"},
        {"a.", "a"},
        {"a..b", "a b"},
        {"a[1][2]", "a [1] [2]"},
        {"a[1]b", "a [1] b"},
        {".", ""},
        {"a[]", "a [0]"},
        {"a[x]", "a [0]"},
        {"a[-1]", "a [-1]"},
        {"a[1", "a 1"},
        {"a]b", "b"},
        {"a\\.b", "a.b"},
        {"a\\[0]", ""},
        {"a\\[0\\]", "a[0]"},
        {"a\\b", "a\\b"},
        {"a\\\\.b", "a\\ b"},
        {"first name", "first name"},
        {"a.b.c.d.e.f.g.h.i.j", "a b c d e f g h i j"},
    };
    for (const auto& [path, steps] : cases) {
        // All cases share this one EXPECT line, so the path is streamed into the message to name
        // the failing case.
        EXPECT_EQ(stepsOf(path), steps) << path;
    }
}

TEST(JsonPath, FindsWithoutChanging) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"data":{"appid":7,"list":[5,6]},"a.b":1,"x":{"1":4},"n":null})"));
    // Snapshot of the text; the check at the end shows that none of the lookups below created
    // nodes.
    const std::string before = doc.toJson();
    // A missing or wrong-typed step reads as empty text. "[0].appid" reaches the root object's
    // first member by position, and "data[1][0]" reaches the first element of its second member.
    // An empty index reads element 0, and a negative index matches nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"data.appid", "7"}, {"data.list[1]", "6"},  {"[0].appid", "7"},    {"data[1][0]", "5"},
        {"data[2]", ""},     {"data.list[]", "5"},   {"data.list[-1]", ""}, {"data.list[2]", ""},
        {"x[1", "4"},        {"zz]data.appid", "7"}, {"a\\.b", "1"},        {"..data..appid.", "7"},
        {"n.b", ""},         {"missing.x", ""},      {"data.appid.x", ""},
    };
    for (const auto& [path, text] : cases) {
        EXPECT_EQ(doc.getText(path), text) << path;
    }
    EXPECT_EQ(doc.count("missing.x"), 0);
    EXPECT_FALSE(doc.exists("data.list[2]"));
    EXPECT_EQ(doc.toJson(), before);
}

TEST(JsonPath, SettersCreateAndConvert) {
    struct Case {
        const char* start;
        const char* path;
        const char* written;
    };
    // Setters build what the path lacks. An index past the end pads an array with nulls, and a
    // scalar or null in the way becomes an object. An index step onto an object turns it into an
    // array, and the empty path replaces the root itself.
    const Case cases[] = {
        {R"({"data":{"x":1}})", "data[2]", R"({"data":[null,null,"t"]})"},
        {"{}", "data.appid", R"({"data":{"appid":"t"}})"},
        {R"({"a":5})", "a.b", R"({"a":{"b":"t"}})"},
        {"{}", "[0].name", R"([{"name":"t"}])"},
        {R"({"a":null})", "a.b", R"({"a":{"b":"t"}})"},
        {R"({"a":[1]})", "a[1]", R"({"a":[1,"t"]})"},
        {R"({"a":{"k":1,"k2":2}})", "a.k2", R"({"a":{"k":1,"k2":"t"}})"},
        {"{}", "a\\.b", R"({"a.b":"t"})"},
        {"{}", "a\\b", R"({"a\\b":"t"})"},
        {"{}", "", R"("t")"},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        ASSERT_TRUE(doc.parse(c.start));
        EXPECT_TRUE(doc.setText(c.path, "t")) << c.path;
        EXPECT_EQ(doc.toJson(), c.written) << c.path;
    }
    JsonDocument doc;
    ASSERT_TRUE(doc.parse("[1]"));
    // A negative index is refused by setters, while getters merely find nothing there.
    EXPECT_FALSE(doc.setText("[-1]", "t"));
}

TEST(JsonPath, RemoveMakesThePathBeforeLooking) {
    JsonDocument doc;
    doc.newDocument();
    // removeMember first makes the node at its path, so "missing" is left behind as null even
    // though the removal fails.
    EXPECT_FALSE(doc.removeMember("missing", "k"));
    EXPECT_EQ(doc.toJson(), R"({"missing":null})");
}

// A default-constructed document has no root: writes fail, including at the empty path, and reads
// report none, empty text and a null rootNode.
TEST(JsonPath, DocumentWithoutRootHasNoNodes) {
    JsonDocument doc;
    EXPECT_FALSE(doc.setText("a", "t"));
    EXPECT_FALSE(doc.setInt("", 1));
    EXPECT_EQ(doc.typeAt(), JsonType::none);
    EXPECT_EQ(doc.toJson(), "");
    EXPECT_EQ(doc.rootNode(), nullptr);
}

}  // namespace
}  // namespace kd
