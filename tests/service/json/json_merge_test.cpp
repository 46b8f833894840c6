/*
 * Tests JsonDocument's copy, sort and merge operations on parsed trees. There are two kinds of
 * copy: assign() and plain copy share one tree, so a write through either shows in both, while
 * clone() makes an independent deep copy. getMember returns a view onto a member. Sorting reorders
 * members in place, and lookups by name or by "[n]" index must follow the new order. In each
 * mergeText case, a false result comes with an unchanged target.
 */
#include <gtest/gtest.h>

#include "service/json/json_document.h"
#include "tests/service/json/parsed_document.h"

namespace kd {
namespace {

TEST(JsonCopy, AssignSharesCloneCopies) {
    JsonDocument a = parsed(R"({"x":"1"})");
    // assign() shares the tree, so setting x through b changes a.
    JsonDocument b = a.assign();
    b.setText("x", "2");
    EXPECT_EQ(a.getText("x"), "2");
    // Copy construction also shares: y added through c appears in a.
    JsonDocument c = a;
    c.setText("y", "3");
    EXPECT_EQ(a.toJson(), R"({"x":"2","y":"3"})");

    JsonDocument d = a.clone();
    d.setText("x", "4");
    EXPECT_EQ(a.getText("x"), "2");
    // Assigning from an empty document gives no root node.
    EXPECT_EQ(JsonDocument().assign().rootNode(), nullptr);
}

TEST(JsonCopy, DestroyingAViewLeavesTheMember) {
    JsonDocument doc = parsed(R"({"a":{"b":1}})");
    JsonDocument view = doc.getMember("", "a");
    // Destroying a view drops only the view; the member stays in its parent.
    view.destroy();
    EXPECT_EQ(doc.toJson(), R"({"a":{"b":1}})");
}

TEST(JsonCopy, CloneOfAMissingPathMakesIt) {
    JsonDocument doc = parsed(R"({"a":1})");
    // The missing path is first created as null in the source and then copied, so the source gains
    // "x":null.
    const JsonDocument copy = doc.clone("x");
    EXPECT_EQ(copy.toJson(), "null");
    EXPECT_EQ(doc.toJson(), R"({"a":1,"x":null})");
    // A clone is detached, so it has no key even when copied from member "a".
    EXPECT_EQ(doc.clone("a").keyAt(), "");
}

TEST(JsonSort, ByKey) {
    JsonDocument doc = parsed(R"({"b":1,"a":2,"c":3})");
    EXPECT_TRUE(doc.sortByKey());
    EXPECT_EQ(doc.toJson(), R"({"a":2,"b":1,"c":3})");
    // A true second argument sorts in descending order; "[0]" then names c, the new first member.
    EXPECT_TRUE(doc.sortByKey("", true));
    EXPECT_EQ(doc.toJson(), R"({"c":3,"b":1,"a":2})");
    EXPECT_EQ(doc.getInt("a"), 2);
    EXPECT_EQ(doc.getInt("[0]"), 3);

    doc = parsed("[3,1,2]");
    // Only objects sort by key. An array returns false and keeps its order, and a missing path
    // also returns false.
    EXPECT_FALSE(doc.sortByKey());
    EXPECT_EQ(doc.toJson(), "[3,1,2]");
    EXPECT_FALSE(doc.sortByKey("missing"));
}

TEST(JsonSort, ManyKeysStayFindable) {
    JsonDocument doc;
    doc.newDocument();
    // The keys are inserted from k1099 down to k1000, so the sort must reverse all 100, and name
    // lookup must still find each one afterwards.
    for (int i = 99; i >= 0; --i) {
        doc.setInt("k" + std::to_string(1000 + i), i);
    }
    EXPECT_TRUE(doc.sortByKey());
    EXPECT_EQ(doc.keyAt("[0]"), "k1000");
    EXPECT_EQ(doc.keyAt("[99]"), "k1099");
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(doc.getInt("k" + std::to_string(1000 + i)), i);
    }
}

TEST(JsonSort, WithARoutine) {
    JsonDocument doc = parsed("[3,1,2,5,4,1]");
    std::vector<int> calls;
    // The routine returns a three-way int, as strcmp does. The last argument reaches it as user,
    // here scaling the difference by 1. Both equal values (the two 1s) are kept.
    doc.sortWith(
        "",
        [](const JsonNode& a, const JsonNode& b, std::int32_t user) {
            return static_cast<int>((a.integerValue() - b.integerValue()) * user);
        },
        1);
    EXPECT_EQ(doc.toJson(), "[1,1,2,3,4,5]");
    doc.sortWith("", [](const JsonNode& a, const JsonNode& b, std::int32_t) {
        return static_cast<int>(b.integerValue() - a.integerValue());
    });
    EXPECT_EQ(doc.toJson(), "[5,4,3,2,1,1]");

    doc = parsed(R"({"s":"x","o":{"b":2,"a":1}})");
    // Sorting a string leaves it as it was.
    doc.sortWith("s", [](const JsonNode&, const JsonNode&, std::int32_t) { return 1; });
    doc.sortWith("o", [](const JsonNode& a, const JsonNode& b, std::int32_t) {
        // Object members are ordered here by comparing their key text.
        return a.keyText().compare(b.keyText());
    });
    EXPECT_EQ(doc.toJson(), R"({"s":"x","o":{"a":1,"b":2}})");
}

TEST(JsonMerge, MergeTextFollowsTheNestedRules) {
    struct Case {
        const char* target;
        const char* path;
        const char* text;
        bool addMissing;
        bool result;
        const char* written;
    };
    // Without addMissing, members the target lacks are skipped, so the first case merges nothing
    // and returns false; with addMissing, y is added inside a and b is added at the top level. A
    // merged number is written as 5.5, not as its text 5.50. At a path, an array can replace an
    // object, and the missing path "e" is created even without addMissing. At the root, an array,
    // an empty object or bad text changes nothing.
    const Case cases[] = {
        {R"({"a":{"x":1}})", "", R"({"a":{"y":2},"b":3})", false, false, R"({"a":{"x":1}})"},
        {R"({"a":{"x":1}})", "", R"({"a":{"y":2},"b":3})", true, true,
         R"({"a":{"x":1,"y":2},"b":3})"},
        {R"({"a":{"x":1}})", "", R"({"a":5.50})", false, true, R"({"a":5.5})"},
        {R"({"d":{"x":1}})", "d", "[1, 2]", false, true, R"({"d":[1,2]})"},
        {R"({"d":{"x":1}})", "", "[1, 2]", false, false, R"({"d":{"x":1}})"},
        {R"({"d":{"x":1}})", "", "{}", false, false, R"({"d":{"x":1}})"},
        {R"({"d":{"x":1}})", "", "{bad", false, false, R"({"d":{"x":1}})"},
        {R"({"d":{"x":1}})", "e", R"({"k":1})", false, true, R"({"d":{"x":1},"e":{"k":1}})"},
        {R"({"a":{"b":{"c":1}}})", "", R"({"a":{"b":{"c":2}}})", false, true,
         R"({"a":{"b":{"c":2}}})"},
        {"[{}]", "[0]", "5", false, false, "[{}]"},
    };
    for (const Case& c : cases) {
        JsonDocument doc = parsed(c.target);
        EXPECT_EQ(doc.mergeText(c.path, c.text, true, c.addMissing), c.result) << c.text;
        EXPECT_EQ(doc.toJson(), c.written) << c.text;
    }
}

TEST(JsonMerge, MergeObjectIsOneLevelDeep) {
    // mergeObject sets each top-level member of the source on the target member: new names are
    // added and existing names are overwritten. A nested value such as info is replaced whole
    // rather than merged.
    JsonDocument doc = parsed(R"({"data":{"appid":7}})");
    EXPECT_TRUE(doc.mergeObject("data", parsed(R"({"info":[1,2],"n":2})")));
    EXPECT_EQ(doc.toJson(), R"({"data":{"appid":7,"info":[1,2],"n":2}})");
    EXPECT_TRUE(doc.mergeObject("data", parsed(R"({"appid":9})")));
    EXPECT_EQ(doc.toJson(), R"({"data":{"appid":9,"info":[1,2],"n":2}})");
    EXPECT_TRUE(doc.mergeObject("data", parsed(R"({"info":{"x":1}})")));
    EXPECT_EQ(doc.toJson("data.info"), R"({"x":1})");
    // A non-object source or an empty document returns false.
    EXPECT_FALSE(doc.mergeObject("data", parsed("[1]")));
    EXPECT_FALSE(doc.mergeObject("data", JsonDocument()));
    // A missing target path is created, holding the merged empty object.
    EXPECT_TRUE(doc.mergeObject("s", parsed("{}")));
    EXPECT_EQ(doc.toJson("s"), "{}");
    // Merging the member into itself returns true and changes nothing.
    EXPECT_TRUE(doc.mergeObject("data", doc.getMember("", "data")));
    EXPECT_EQ(doc.toJson("data"), R"({"appid":9,"info":{"x":1},"n":2})");
}

}  // namespace
}  // namespace kd
