/*
 * Tests JsonDocument's parser. parse() reads a lenient grammar and reports success, an error code
 * and a stop offset, the last two through optional out-pointers; parseObject() accepts exactly one
 * object. Grammar cases check the result, code, offset and resulting compact text together. Other
 * tests cover empty text, zero-terminated text, literals kept verbatim with an integer or number
 * type, escape decoding, nesting 100000 levels deep, and what a failed parse does to the document
 * and to views taken from it beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "service/json/json_document.h"

namespace kd {
namespace {

// One lenient-grammar case: code 0 means success, and any other value is the code parse() must
// report.
struct GrammarCase {
    const char* text;
    int code;
    // Where parse() reports that reading stopped: 0 on success and in some failures. For example,
    // "{'a':1}x" stops at 7, the x.
    std::int64_t stop;
    const char* written;  // compact text after the parse (on failure: the emptied target)
};

// Lets gtest show a failing case by its input text.
void PrintTo(const GrammarCase& c, std::ostream* out) {
    *out << c.text;
}

class Grammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(Grammar, ReadsCodeStopAndTree) {
    const GrammarCase& c = GetParam();
    JsonDocument doc;
    // Preset to 99 so that a parse which leaves an out-value unwritten fails the check.
    int code = 99;
    std::int64_t stop = 99;
    // parse() returns true exactly when the code is 0.
    EXPECT_EQ(doc.parse(c.text, true, &code, &stop), c.code == 0);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(stop, c.stop);
    EXPECT_EQ(doc.toJson(), c.written);
}

// Quotes may be single or missing entirely. Leading and trailing commas in an array are dropped,
// yet two commas in a row in an object fail. A missing comma is tolerated after a closed
// container, as in [[1] 2], but not between two objects in an array, and [1 2] keeps only 1. A
// repeated key keeps its first position and its last value. Several top-level values combine: two
// objects merge, two arrays join, and a later array or scalar replaces an object. On failure the
// target is emptied, keeping the kind given by its first bracket.
INSTANTIATE_TEST_SUITE_P(
    Lenient, Grammar,
    testing::Values(
        GrammarCase{"   ", 0, 0, "{}"},
        GrammarCase{"{'a':1,'b':[true,null,'x']}", 0, 0, R"({"a":1,"b":[true,null,"x"]})"},
        GrammarCase{"{a:1}", 0, 0, R"({"a":1})"},
        GrammarCase{"{ a b :1}", 0, 0, R"({"a ":1})"},  // counted, not copied
        GrammarCase{"[1,2,]", 0, 0, "[1,2]"}, GrammarCase{"{'a':1,}", 0, 0, R"({"a":1})"},
        GrammarCase{"[,,1]", 0, 0, "[1]"}, GrammarCase{"{'a':1,,'b':2}", -6, 0, "{}"},
        GrammarCase{"[[1] 2]", 0, 0, "[[1],2]"},
        GrammarCase{"{'a':{} 'b':1}", 0, 0, R"({"a":{},"b":1})"},
        GrammarCase{"[{} {}]", -4, 4, "[]"}, GrammarCase{"{'a':1,'a':2}", 0, 0, R"({"a":2})"},
        GrammarCase{"{'a':1,'b':2,'a':3}", 0, 0, R"({"a":3,"b":2})"},
        GrammarCase{"{'':1}", -4, 3, "{}"}, GrammarCase{"{'a'b:1}", -4, 4, "{}"},
        GrammarCase{"{ab'c':1}", -4, 4, "{}"}, GrammarCase{"{'a'}", -6, 0, "{}"},
        GrammarCase{"{'a':}", -6, 5, "{}"}, GrammarCase{"{'a\"b':1}", -4, 4, "{}"},
        GrammarCase{"{'a\"':1}", 0, 0, R"({"a":1})"}, GrammarCase{"['ab'c]", -6, 1, "[]"},
        GrammarCase{"['ab]", -6, 1, "[]"}, GrammarCase{"{'a':'", -6, 5, "{}"},
        GrammarCase{"[True]", -6, 1, "[]"}, GrammarCase{"[null]", 0, 0, "[null]"},
        GrammarCase{"[nul]", -6, 1, "[]"}, GrammarCase{"[+1,.5,1e5,-]", 0, 0, "[+1,.5,1e5,-]"},
        GrammarCase{"[0x10]", -6, 1, "[]"}, GrammarCase{"[1-2-3]", -6, 1, "[]"},
        GrammarCase{"[1 2]", 0, 0, "[1]"}, GrammarCase{"[[[[]]]]", 0, 0, "[[[[]]]]"},
        GrammarCase{"[[]", -5, 4, "[]"}, GrammarCase{"[1]]", -6, 3, "[]"},
        GrammarCase{"[1,x]", -6, 3, "[]"}, GrammarCase{"[1,2", -5, 5, "[]"},
        GrammarCase{"{\"a\":[1,{\"b\":\"}\"}]", -5, 19, "{}"}, GrammarCase{"5", 0, 0, "5"},
        GrammarCase{"  5", 0, 0, "5"}, GrammarCase{"'s'", 0, 0, R"("s")"},
        GrammarCase{"'s' ", -6, 0, "{}"}, GrammarCase{"true", 0, 0, "true"},
        GrammarCase{"{'a':1}{'b':2}", 0, 0, R"({"a":1,"b":2})"},
        GrammarCase{"[1][2]", 0, 0, "[1,2]"}, GrammarCase{"{'a':1}[2]", 0, 0, "[2]"},
        GrammarCase{"{'a':1} 5", 0, 0, "5"}, GrammarCase{"{'a':1}x", -6, 7, "{}"},
        GrammarCase{"{\"k\":\"a,b:c}\" , \"n\" : 2 }", 0, 0, R"({"k":"a,b:c}","n":2})"}));

TEST(JsonParser, EmptyTextLeavesTheDocumentAsItWas) {
    JsonDocument doc;
    // A successful parse first, so that there is content for the failed parse to keep.
    ASSERT_TRUE(doc.parse("{\"a\":1}"));
    int code = 0;
    // Empty text is rejected as a bad argument, so unlike other failures it leaves the document
    // holding {"a":1}.
    EXPECT_FALSE(doc.parse("", true, &code));
    EXPECT_EQ(code, jsonBadArgument);
    EXPECT_EQ(doc.toJson(), R"({"a":1})");
}

TEST(JsonParser, ZeroByteEndsTheText) {
    JsonDocument doc;
    // The nine-byte string holds a zero byte after "[1,2]". Reading stops there, so [3] is not
    // joined on as it would be in "[1][2]".
    const std::string text("[1,2]\0[3]", 9);
    EXPECT_TRUE(doc.parse(text));
    EXPECT_EQ(doc.toJson(), "[1,2]");
}

TEST(JsonParser, LiteralsKeepTheirText) {
    JsonDocument doc;
    // Each literal keeps its source text. A value with a point or an exponent is typed number; the
    // other forms, including -0, +1 and a lone -, are typed integer.
    ASSERT_TRUE(
        doc.parse("{'price':12.50,'n':-0,'big':12345678901234567,'p':+1,'h':.5,"
                  "'e':1e5,'m':-,'huge':99999999999999999999,'b':true}"));
    EXPECT_EQ(doc.typeAt("price"), JsonType::number);
    EXPECT_EQ(doc.literalAt("price"), "12.50");
    EXPECT_DOUBLE_EQ(doc.getNumber("price"), 12.5);
    EXPECT_EQ(doc.typeAt("n"), JsonType::integer);
    EXPECT_EQ(doc.literalAt("n"), "-0");
    EXPECT_EQ(doc.getInt64("n"), 0);
    EXPECT_EQ(doc.getInt64("big"), 12345678901234567);
    EXPECT_EQ(doc.literalAt("big"), "12345678901234567");
    EXPECT_EQ(doc.typeAt("p"), JsonType::integer);
    EXPECT_EQ(doc.getInt64("p"), 1);
    EXPECT_EQ(doc.typeAt("h"), JsonType::number);
    EXPECT_DOUBLE_EQ(doc.getNumber("h"), 0.5);
    EXPECT_EQ(doc.typeAt("e"), JsonType::number);
    EXPECT_EQ(doc.typeAt("m"), JsonType::integer);
    EXPECT_EQ(doc.literalAt("m"), "-");
    EXPECT_EQ(doc.getInt64("huge"), INT64_MAX);  // beyond 64 bits: the limit
    EXPECT_EQ(doc.literalAt("huge"), "99999999999999999999");
    EXPECT_EQ(doc.literalAt("b"), "true");
    EXPECT_EQ(doc.toJson(),
              "{\"price\":12.50,\"n\":-0,\"big\":12345678901234567,\"p\":+1,\"h\":.5,\"e\":1e5,"
              "\"m\":-,\"huge\":99999999999999999999,\"b\":true}");

    ASSERT_TRUE(doc.parse("12345678901234567"));
    EXPECT_EQ(doc.typeAt(), JsonType::integer);
    EXPECT_EQ(doc.getInt64(), 12345678901234567);
    // A top-level literal keeps its trailing blank, and an array element keeps the blank before
    // the next element.
    ASSERT_TRUE(doc.parse("5 "));
    EXPECT_EQ(doc.literalAt(), "5 ");
    ASSERT_TRUE(doc.parse("[1 2]"));
    EXPECT_EQ(doc.literalAt("[0]"), "1 ");
    EXPECT_EQ(doc.getInt64("[0]"), 1);
}

struct EscapeCase {
    const char* json;  // one string element
    bool decode;
    std::string text;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.json;
}

class Escapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, AreUndone) {
    JsonDocument doc;
    // Each json holds one string element, read back as [0].
    ASSERT_TRUE(doc.parse(GetParam().json, GetParam().decode));
    EXPECT_EQ(doc.getText("[0]"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, Escapes,
    testing::Values(
        EscapeCase{R"(["a\"b"])", true, "a\"b"}, EscapeCase{R"(["a\\b"])", true, "a\\b"},
        EscapeCase{R"(["a\/b"])", true, "a/b"},
        EscapeCase{R"(["a\nb"])", true, "a\nb"},  // a line feed, no CR LF
        EscapeCase{R"(["a\r\nb"])", true, "a\r\nb"}, EscapeCase{R"(["\t\b\f"])", true, "\t\b\f"},
        EscapeCase{R"(["\\n"])", true, "\\n"},  // an escape's result is not read again
        EscapeCase{R"(["a\'b"])", true, "a\\'b"}, EscapeCase{R"(["\u4e2d\u6587"])", true, "中文"},
        EscapeCase{R"(["\u4E2D"])", true, "中"}, EscapeCase{R"(["\u4e2d"])", false, "\\u4e2d"},
        EscapeCase{R"(["\ud83d\ude00"])", true, "\xF0\x9F\x98\x80"},
        EscapeCase{R"(["\ud83dx"])", true, "\xEF\xBF\xBDx"},
        EscapeCase{R"(["\u00e9\u0041"])", true,
                   "\xC3\xA9"
                   "A"},
        EscapeCase{R"(["\uzz12"])", true, "\\uzz12"}, EscapeCase{"['it\"s']", true, "it\"s"},
        EscapeCase{"[\"中文\"]", true, "中文"}));

TEST(JsonParser, EscapedKeysAreUndone) {
    JsonDocument doc;
    // Keys go through the same escape decoding as values, and member order is kept.
    ASSERT_TRUE(doc.parse(R"({"a\"b":1,"\u540d":2})"));
    std::vector<std::string> names;
    ASSERT_EQ(doc.memberNames("", names), 2);
    EXPECT_EQ(names[0], "a\"b");
    EXPECT_EQ(names[1], "名");
}

TEST(JsonParser, EscapedNonAsciiTextWritesBackAsText) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"msg":"\u6210\u529f"})"));
    EXPECT_EQ(doc.toJson(), "{\"msg\":\"成功\"}");
}

// Builds depth copies of open followed by depth copies of close; the reserve lets the string
// allocate once.
std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// At 100000 levels, parse, toJson, clone and mergeText must all get through without recursing once
// per level, and the text must round-trip unchanged.
TEST(JsonParser, DeepNestingNeedsNoRecursion) {
    const int depth = 100000;
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"[", "]"},
                                      std::pair<std::string, std::string>{"{\"a\":", "}"}}) {
        std::string text = nested(depth, open, close);
        if (open == "{\"a\":") {
            text = nested(depth, open, close);
            // The 1 goes after all the opening parts, so the innermost "a" holds it; at depth 2
            // the text is {"a":{"a":1}}.
            text.insert(depth * open.size(), "1");
        }
        JsonDocument doc;
        ASSERT_TRUE(doc.parse(text));
        EXPECT_EQ(doc.toJson(), text);
        JsonDocument copy = doc.clone();
        EXPECT_EQ(copy.toJson(), text);
        if (open != "[") {
            EXPECT_TRUE(doc.mergeText("", text, true, true));
        }
    }
}

TEST(JsonParser, FailureEmptiesTheTargetAndKeepsItsType) {
    JsonDocument doc;
    JsonDocument view;
    ASSERT_TRUE(doc.parse("{\"a\":{\"b\":1}}"));
    view = doc.getMember("", "a");
    EXPECT_FALSE(doc.parse("[1,2,x]"));
    // The failed parse empties the document but keeps the array kind from its first bracket.
    EXPECT_EQ(doc.typeAt(), JsonType::array);
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(view.toJson(), R"({"b":1})");  // a view keeps its part of the old tree
    // The view is detached from the emptied tree, so it reports no key.
    EXPECT_EQ(view.keyAt(), "");
}

// A reply is one object, with at most a UTF-8 byte-order mark and blanks around it; what the
// lenient grammar reads besides (blanks alone, several values, a bare value) is no reply.
TEST(JsonParser, ParseObjectTakesOneObjectAndNothingElse) {
    // read is parseObject's expected result, and written is the text afterwards, which is "{}" on
    // every failure.
    struct Case {
        std::string text;
        bool read;
        const char* written;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // A byte-order mark and blanks may surround one object, and a trailing comma still passes.
    // Rejected inputs: blanks alone, a mark alone, half a mark, any non-object value, a second
    // value or stray text before or after the object, and an unclosed object.
    const Case cases[] = {
        {R"({"a":1})", true, R"({"a":1})"},
        {bom + R"({"a":[1,{"b":2}]})", true, R"({"a":[1,{"b":2}]})"},
        {" \r\n\t{'a':1,}\n ", true, R"({"a":1})"},
        {bom + " {}", true, "{}"},
        {"", false, "{}"},
        {"\n", false, "{}"},
        {" \r\n", false, "{}"},
        {bom, false, "{}"},
        {bom + " ", false, "{}"},
        {"\xEF\xBB{}", false, "{}"},  // half a mark
        {"[1]", false, "{}"},
        {"5", false, "{}"},
        {R"("x")", false, "{}"},
        {"请求错误", false, "{}"},
        {R"({"a":1}{"b":2})", false, "{}"},
        {R"({"a":1} 5)", false, "{}"},
        {R"({"a":1}[2])", false, "{}"},
        {R"({"a":1}x)", false, "{}"},
        {R"(x{"a":1})", false, "{}"},
        {R"({"a":1)", false, "{}"},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        EXPECT_EQ(doc.parseObject(c.text), c.read) << c.text;
        EXPECT_EQ(doc.toJson(), c.written) << c.text;
        // Even on failure the document is left as an empty object.
        EXPECT_EQ(doc.typeAt(), JsonType::object) << c.text;
    }
}

}  // namespace
}  // namespace kd
