#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "service/amount_text.h"

namespace kd {
namespace {

// One row per typed text: what an integer field and what an amount field make of it.
struct Typed {
    std::string text;
    std::optional<std::int64_t> integer;
    std::optional<double> amount;
};

TEST(TypedNumbers, WholeTextIsTheNumber) {
    const std::optional<std::int64_t> noInteger;
    const std::optional<double> noAmount;
    const Typed cases[] = {
        {"12", 12, 12.0},
        {"1,000", noInteger, noAmount},  // no thousands separator: never 1
        {"1,440", noInteger, noAmount},
        {"abc", noInteger, noAmount},
        {"two", noInteger, noAmount},
        {"1.9", noInteger, 1.9},  // an integer field never cuts a typed fraction
        {"5e1", noInteger, noAmount},
        {"5abc", noInteger, noAmount},
        {"12abc", noInteger, noAmount},
        {"１２", 12, 12.0},  // full-width digits
        {"１２．５", noInteger, 12.5},
        {"－３", -3, -3.0},  // full-width minus
        {" 12 ", 12, 12.0},
        {"\t12\n", 12, 12.0},
        {"　１２　", 12, 12.0},  // ideographic spaces
        {"", 0, 0.0},            // an empty field is 0
        {"   ", 0, 0.0},
        {"-3", -3, -3.0},
        {"+7", 7, 7.0},
        {"- 3", noInteger, noAmount},
        {"+-3", noInteger, noAmount},
        {"--3", noInteger, noAmount},
        {"-", noInteger, noAmount},
        {".", noInteger, noAmount},
        {".5", noInteger, 0.5},
        {"12.", noInteger, 12.0},
        {"1.2.3", noInteger, noAmount},
        {"1 2", noInteger, noAmount},
        {"0x10", noInteger, noAmount},
        {"inf", noInteger, noAmount},
        {"nan", noInteger, noAmount},
        {"12\xEF\xBF\xA5", noInteger, noAmount},  // a full-width currency sign after the digits
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", noInteger, 9223372036854775808.0},  // beyond 64 bits
        {"99999999999999999999", noInteger, 1e20},
        {"1" + std::string(400, '0'), noInteger, noAmount},  // beyond a double
    };
    for (const Typed& c : cases) {
        EXPECT_EQ(readTypedInteger(c.text), c.integer) << "[" << c.text << "]";
        const std::optional<double> amount = readTypedAmount(c.text);
        ASSERT_EQ(amount.has_value(), c.amount.has_value()) << "[" << c.text << "]";
        if (amount) {
            EXPECT_DOUBLE_EQ(*amount, *c.amount) << "[" << c.text << "]";
        }
    }
}

}  // namespace
}  // namespace kd
