/*
 * Checks JsonDocument::toJson. Members are written in the order they were first set, and in large
 * objects that order and the lookup by key survive removals, front insertions, sorting and
 * duplicate keys. Strings and keys are escaped and read back unchanged. Pretty output uses tabs
 * and CR LF, and a path selects the node that is written.
 */
#include <gtest/gtest.h>

#include "service/json/json_document.h"

namespace kd {
namespace {

TEST(JsonWriter, MembersComeOutInTheOrderFirstSet) {
    JsonDocument doc;
    doc.newDocument();
    doc.setText("user", "abc");
    doc.setInt("appid", 12);
    doc.setText("data.remarks", "x");
    EXPECT_EQ(doc.toJson(), R"({"user":"abc","appid":12,"data":{"remarks":"x"}})");
    // Setting an existing key again changes its value in place instead of moving the member to the
    // end.
    doc.setText("user", "def");
    EXPECT_EQ(doc.toJson(), R"({"user":"def","appid":12,"data":{"remarks":"x"}})");
}

TEST(JsonWriter, OrderSurvivesGrowthAndRemoval) {
    JsonDocument doc;
    doc.newDocument();
    std::string expected = "{";
    // The 200 members are set in reverse key order, and then every other one is removed. The
    // survivors are i = 1, 3, ..., 199 with key k(199 - i), so the last one, k0, carries the -1
    // set afterwards.
    for (int i = 0; i < 200; ++i) {
        doc.setInt("k" + std::to_string(199 - i), i);
    }
    for (int i = 0; i < 200; i += 2) {
        EXPECT_TRUE(doc.removeMember("", "k" + std::to_string(199 - i)));
    }
    doc.setInt("k0", -1);  // replaced where it stands
    for (int i = 1; i < 200; i += 2) {
        expected += "\"k" + std::to_string(199 - i) + "\":" + (i == 199 ? "-1" : std::to_string(i));
        expected += i == 199 ? "}" : ",";
    }
    EXPECT_EQ(doc.toJson(), expected);
    for (int i = 1; i < 200; i += 2) {
        EXPECT_TRUE(doc.exists("k" + std::to_string(199 - i)));
    }
    for (int i = 0; i < 200; i += 2) {
        EXPECT_FALSE(doc.exists("k" + std::to_string(199 - i)));
    }
    // Replacing a member of a large object keeps its place and its lookup.
    EXPECT_TRUE(doc.setMember("", "k198", JsonDocument::newString("r")));
    // The first survivor is i = 1, whose key is k198.
    EXPECT_EQ(doc.keyAt("[0]"), "k198");
    EXPECT_EQ(doc.getText("k198"), "r");
    // Half of the 200 members were removed, leaving 100.
    EXPECT_EQ(doc.count(), 100);
}

// Members inserted before others, removed or sorted move the rest: each is still found, and
// setting one replaces it where it stands instead of adding it twice.
TEST(JsonWriter, MovedMembersOfALargeObjectStayFindable) {
    // 40 members plus 10 inserted at the front, minus front9 and m0, leaves the 48 that checkAll
    // counts.
    JsonDocument doc;
    doc.newDocument();
    for (int i = 0; i < 40; ++i) {
        doc.setInt("m" + std::to_string(i), i);
    }
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(
            doc.insertMember("", 0, "front" + std::to_string(i), JsonDocument::newInt64(i)));
    }
    ASSERT_TRUE(doc.removeMember("", "front9"));
    ASSERT_TRUE(doc.removeMember("", "m0"));
    // checkAll reads each m member with the sign set last and then flips it, so each round checks
    // that the set before it replaced the member where it stands.
    const auto checkAll = [&doc](int sign) {
        for (int i = 1; i < 40; ++i) {
            EXPECT_EQ(doc.getInt("m" + std::to_string(i)), sign * i) << i;
            doc.setInt("m" + std::to_string(i), -sign * i);
        }
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(doc.getInt("front" + std::to_string(i)), i) << i;
        }
        EXPECT_EQ(doc.count(), 48);
    };
    checkAll(1);
    EXPECT_EQ(doc.keyAt("[0]"), "front8");
    // The comparator orders by integer value. After the first flip the m members hold negatives,
    // so m39 at -39 sorts ahead of the front members at 0 to 8.
    doc.sortWith("", [](const JsonNode& a, const JsonNode& b, std::int32_t) {
        return static_cast<int>(a.integerValue() - b.integerValue());
    });
    EXPECT_EQ(doc.keyAt("[0]"), "m39");
    checkAll(-1);
    // The second checkAll flipped m39 back to 39.
    EXPECT_EQ(doc.getInt("[0]"), 39);
}

TEST(JsonWriter, DuplicateKeysInALargeObject) {
    std::string text = "{";
    // Three rounds repeat keys m0 to m39 with values round * 100 + i, and the text ends with a
    // comma before the brace. The parse keeps one member per key, at its first position, with its
    // last value: m0 reads 200 and m39 stays at index 39.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            text += "\"m" + std::to_string(i) + "\":" + std::to_string(round * 100 + i) + ",";
        }
    }
    text += "}";
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(text));
    EXPECT_EQ(doc.count(), 40);
    EXPECT_EQ(doc.getInt("m0"), 200);
    EXPECT_EQ(doc.getInt("m39"), 239);
    EXPECT_EQ(doc.keyAt("[39]"), "m39");
}

TEST(JsonWriter, EscapesStringsAndKeys) {
    JsonDocument doc;
    doc.newDocument();
    doc.setText("s", "a\"b\\c/d\te\n");
    doc.setText("crlf", "\r\n");
    doc.setText("cn", "中文");
    doc.setText("ctl", std::string("\x01\x1f\x7f", 3));
    doc.setText("it's", "x");
    EXPECT_EQ(doc.toJson(),
              "{\"s\":\"a\\\"b\\\\c\\/d\\te\\n\",\"crlf\":\"\\r\\n\",\"cn\":\"中文\","
              "\"ctl\":\"\\u0001\\u001f\x7f\",\"it\\u0027s\":\"x\"}");
    // With its last two arguments false, toJson writes the string between quotes with nothing
    // escaped.
    EXPECT_EQ(doc.toJson("s", false, false), "\"a\"b\\c/d\te\n\"");
    JsonDocument back;
    // Parsing the escaped output back restores the same bytes, control bytes and apostrophe key
    // included.
    ASSERT_TRUE(back.parse(doc.toJson()));
    EXPECT_EQ(back.toJson(), doc.toJson());
    EXPECT_EQ(back.getText("ctl"), std::string("\x01\x1f\x7f", 3));
    EXPECT_EQ(back.getText("it's"), "x");
}

TEST(JsonWriter, PrettyIndentsObjectsWithTabs) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"a":{"b":1},"c":[{"d":2}]})"));
    // Pretty output breaks lines only inside objects. An array stays on one line, but an object
    // within it still opens a new line, indented by its depth in tabs.
    EXPECT_EQ(
        doc.toJson("", true),
        "{\r\n\t\"a\":{\r\n\t\t\"b\":1\r\n\t},\r\n\t\"c\":[{\r\n\t\t\t\"d\":2\r\n\t\t}]\r\n}");
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "{\r\n}"},
        {"[]", "[]"},
        {R"({"a":[1,2]})", "{\r\n\t\"a\":[1,2]\r\n}"},
        {"5", "5"},
    };
    for (const auto& [text, pretty] : cases) {
        ASSERT_TRUE(doc.parse(text));
        EXPECT_EQ(doc.toJson("", true), pretty) << text;
    }
}

TEST(JsonWriter, WritesTheNodeAtAPath) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"data":{"name":"x","n":12.50}})"));
    EXPECT_EQ(doc.toJson("data.name"), "\"x\"");
    EXPECT_EQ(doc.toJson("data"), R"({"name":"x","n":12.50})");
    // A missing path writes nothing.
    EXPECT_EQ(doc.toJson("data.missing"), "");
    // None of the values 1, 0, -5 and 1 << 20 for the last argument changes the output.
    for (int size : {1, 0, -5, 1 << 20}) {
        EXPECT_EQ(doc.toJson("", false, true, size), R"({"data":{"name":"x","n":12.50}})");
    }
}

TEST(JsonWriter, EmptiedNumbersStayValidJson) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"n":12.5,"i":7,"z":null})"));
    // emptyAt on a number drops its literal and writes 0, so the output stays valid JSON; null
    // stays null, and getText gives empty text for both.
    doc.emptyAt("n");
    doc.emptyAt("i");
    doc.emptyAt("z");
    EXPECT_EQ(doc.toJson(), R"({"n":0,"i":0,"z":null})");
    EXPECT_EQ(doc.getText("n"), "");  // the literal is gone
    EXPECT_EQ(doc.getText("z"), "");
}

}  // namespace
}  // namespace kd
