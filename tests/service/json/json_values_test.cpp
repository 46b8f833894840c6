/*
 * Pins the conversions done by JsonDocument's getters and setters. It covers how each node type
 * reads as text, bool, double, 64-bit and 32-bit integer, and how text is read as a number,
 * full-width forms included, through readFoldedDecimalText. It also checks how numbers are written
 * back as literals. Further cases check that replacing a value drops the old subtree from the tree
 * but not from a view, and what memberNames and children leave in their output vectors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "service/json/json_document.h"
#include "service/json/json_number.h"

namespace kd {
namespace {

// One expected reading of the node at path through each of the five getters.
struct Row {
    const char* path;
    const char* text;
    bool boolean;
    double number;
    std::int64_t int64;
    std::int32_t int32;
};

TEST(JsonValues, GettersConvertByType) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"nul":null,"num":2.9,"neg":-2.9,"int":4294967297,"two32":4294967296,
        "t":true,"f":false,"s":"12abc","letters":"abc","fw":"１２．５中","empty":"",
        "arr":[1],"obj":{"a":1},"tiny":0.0000001,"small":0.00000011,"price":12.50,"big":1e30})"));
    // 4294967297 is 2^32 + 1 and reads as 1 through getInt, and 2^32 reads as 0, so only the low
    // 32 bits are kept. 1e30 saturates getInt64 at INT64_MAX, whose low 32 bits are all ones, so
    // getInt gives -1. Text converts by its leading number, arrays and objects read as 0, and the
    // full-width string reads as 12.5 only through getNumber.
    const Row rows[] = {
        {"missing", "", false, 0, 0, 0},
        {"nul", "null", false, 0, 0, 0},
        {"num", "2.9", true, 2.9, 2, 2},
        {"neg", "-2.9", true, -2.9, -2, -2},
        {"int", "4294967297", true, 4294967297.0, 4294967297, 1},
        {"two32", "4294967296", false, 4294967296.0, 4294967296, 0},
        {"t", "true", true, 1, 1, 1},
        {"f", "false", false, 0, 0, 0},
        {"s", "12abc", false, 12, 12, 12},
        {"letters", "abc", false, 0, 0, 0},
        {"fw", "１２．５中", false, 12.5, 0, 0},
        {"empty", "", false, 0, 0, 0},
        {"arr", "", false, 0, 0, 0},
        {"obj", "", false, 0, 0, 0},
        {"tiny", "0.0000001", false, 1e-7, 0, 0},
        {"small", "0.00000011", true, 1.1e-7, 0, 0},
        {"price", "12.50", true, 12.5, 12, 12},
        {"big", "1e30", true, 1e30, INT64_MAX, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(doc.getText(r.path), r.text) << r.path;
        // getBool is false for strings, even "12abc", and for two32, whose low 32 bits are 0.
        EXPECT_EQ(doc.getBool(r.path), r.boolean) << r.path;
        EXPECT_DOUBLE_EQ(doc.getNumber(r.path), r.number) << r.path;
        EXPECT_EQ(doc.getInt64(r.path), r.int64) << r.path;
        EXPECT_EQ(doc.getInt(r.path), r.int32) << r.path;
    }
}

TEST(JsonValues, StringsReadAsNumbers) {
    JsonDocument doc;
    doc.newDocument();
    // Each getter reads text its own way. getNumber takes a leading decimal with exponent and
    // folds full-width forms. getInt64 stops at the point, so "1.5e3" gives 1. 9223372036854775808
    // is 2^63, one past INT64_MAX, so getInt64 saturates. None of the getters reads "inf" or hex.
    const std::tuple<const char*, double, std::int64_t, std::int32_t> cases[] = {
        {"-17", -17, -17, -17},
        {"+5x", 5, 5, 5},
        {" 42", 42, 42, 0},  // only the 64-bit reader skips leading blanks
        {"1.5e3", 1500, 1, 1},
        {"－３", -3, 0, 0},
        {"　７", 7, 0, 0},  // an ideographic space
        {"9223372036854775808", 9223372036854775808.0, INT64_MAX, 0},
        {"inf", 0, 0, 0},
        {"0x10", 0, 0, 0},
    };
    for (const auto& [text, number, int64, int32] : cases) {
        // The same member "v" is overwritten each round, so each case reads only its own text.
        doc.setText("v", text);
        EXPECT_DOUBLE_EQ(doc.getNumber("v"), number) << text;
        EXPECT_EQ(doc.getInt64("v"), int64) << text;
        EXPECT_EQ(doc.getInt("v"), int32) << text;
    }
}

// readFoldedDecimalText folds full-width digits, point, minus and the ideographic space before
// reading. Its results are not limited to 32 bits, as 99999999999 shows.
TEST(JsonValues, FoldedDecimalsReadFullWidthForms) {
    struct Case {
        const char* text;
        double decimal;
    };
    const Case cases[] = {
        {"１２．５", 12.5},  // full-width digits and point
        {"　－３", -3},      // ideographic space and full-width minus
        {" +7abc", 7},       // reading stops at the first other character
        {"abc", 0},
        {"", 0},
        {"99999999999", 99999999999.0},
        {"-99999999999", -99999999999.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(readFoldedDecimalText(c.text), c.decimal) << c.text;
    }
}

TEST(JsonValues, SettersStoreTypeValueAndLiteral) {
    JsonDocument doc;
    doc.newDocument();
    // Literals keep 13 significant digits and a three-digit exponent. 1234567890123.5 rounds to
    // 1234567890124, 1e13 has 14 digits and so turns into 1e+013, and 1/3 gives thirteen 3s.
    const std::pair<double, const char*> numbers[] = {
        {0.1, "0.1"},           {100, "100"},      {1e20, "1e+020"},
        {0.000015, "1.5e-005"}, {-0.5, "-0.5"},    {1234567890123.5, "1234567890124"},
        {1e13, "1e+013"},       {1e100, "1e+100"}, {1.0 / 3, "0.3333333333333"},
    };
    for (const auto& [value, literal] : numbers) {
        EXPECT_TRUE(doc.setNumber("n", value));
        EXPECT_EQ(doc.typeAt("n"), JsonType::number);
        EXPECT_EQ(doc.getText("n"), literal);
        EXPECT_EQ(doc.toJson("n"), literal);
    }
    EXPECT_TRUE(doc.setInt("i", -5));
    EXPECT_EQ(doc.typeAt("i"), JsonType::integer);
    EXPECT_EQ(doc.getText("i"), "-5");
    EXPECT_EQ(doc.getInt64("i"), -5);
    EXPECT_TRUE(doc.setInt64("id", INT64_MIN));
    EXPECT_EQ(doc.getText("id"), "-9223372036854775808");
    EXPECT_EQ(doc.getInt64("id"), INT64_MIN);
    // 9007199254740993 is 2^53 + 1, which no double can hold, so reading it back unchanged shows
    // the integer is not passed through a double.
    EXPECT_TRUE(doc.setInt64("id", 9007199254740993));
    EXPECT_EQ(doc.getInt64("id"), 9007199254740993);
    EXPECT_TRUE(doc.setBool("b", false));
    EXPECT_EQ(doc.literalAt("b"), "false");
    EXPECT_TRUE(doc.setNull("z"));
    EXPECT_EQ(doc.literalAt("z"), "null");
    EXPECT_TRUE(doc.setText("s", "x"));
    // A string node has no literal, so literalAt gives empty text for it.
    EXPECT_EQ(doc.literalAt("s"), "");
    EXPECT_EQ(doc.toJson(),
              R"({"n":0.3333333333333,"i":-5,"id":9007199254740993,"b":false,"z":null,"s":"x"})");
}

TEST(JsonValues, SettingAValueFreesWhatWasThere) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"data":{"a":1}})"));
    JsonDocument member = doc.getMember("data", "a");
    // Setting text on "data" replaces its object, so "data.a" is gone from the tree while the view
    // taken before still holds it.
    EXPECT_TRUE(doc.setText("data", "x"));
    EXPECT_EQ(doc.getText("data.a"), "");
    EXPECT_EQ(doc.toJson(), R"({"data":"x"})");
    EXPECT_EQ(member.getInt(), 1);  // the view lives on, on its own
    // The empty path names the root, so the whole document becomes one string.
    EXPECT_TRUE(doc.setText("", "root"));
    EXPECT_EQ(doc.toJson(), R"("root")");
}

// memberNames leaves its vector untouched for a non-object, clears it for an empty object and
// lists names in stored order. children leaves its vector untouched for an empty array and fills
// it with views for objects and arrays.
TEST(JsonValues, MemberNamesAndChildren) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"o":{"b":1,"a":2},"e":{},"arr":[],"list":[1,2]})"));
    std::vector<std::string> names{"keep"};
    EXPECT_EQ(doc.memberNames("list", names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"keep"});
    EXPECT_EQ(doc.memberNames("e", names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(doc.memberNames("o", names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));

    std::vector<JsonDocument> kids(1);
    EXPECT_EQ(doc.children("arr", kids), 0);
    EXPECT_EQ(kids.size(), 1u);
    EXPECT_EQ(doc.children("o", kids), 2);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[1].keyAt(), "a");
    kids[1].setInt("", 9);  // a view: the tree changes
    EXPECT_EQ(doc.getInt("o.a"), 9);
    EXPECT_EQ(doc.children("list", kids), 2);
    EXPECT_EQ(kids[0].getInt(), 1);
}

}  // namespace
}  // namespace kd
