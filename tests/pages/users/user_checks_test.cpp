// The checks of the end-user, single-code, user-group and permission windows on their
// requests: first failing field in each window's own order, byte boundaries (a Chinese
// character counts two), whole points of a new single code, and the default code.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "pages/users/user_form_checks.h"

namespace kd {
namespace {

// ASCII letters and digits take one byte in code page 936, so bytes(n) measures exactly n under
// the checks' byte counting.
std::string bytes(int count, char c = 'a') {
    return std::string(static_cast<std::size_t>(count), c);
}
// Chinese characters: two code page 936 bytes each.
std::string chinese(int characters) {
    // chinese(3) measures 6 bytes, the lower bound of the email and account ranges. chinese(200)
    // measures 400, the upper bound of the data field.
    std::string out;
    for (int i = 0; i < characters; ++i) {
        out += "用";
    }
    return out;
}

using Value = std::variant<std::string, double, std::int64_t>;
// One field to overwrite: path is dotted from the request root, as "data.email". The variant
// alternative picks which setter stores the value.
struct Change {
    std::string path;
    Value value;
};
// Each case starts from the unchanged base request and applies only its own changes.
struct Case {
    const char* name;
    std::vector<Change> changes;
    std::string message;  // "" when the request passes
};

// The base JSON is parsed afresh for every case, so one case's changes never reach the next. If a
// parse fails, ASSERT_TRUE leaves the helper and the remaining cases are not run. Changes are
// applied in order: a string goes through setText, a double through setNumber, and an int64
// through setInt64.
void expectProblems(const char* baseJson, const std::vector<Case>& cases,
                    const std::function<CheckFailure(const JsonDocument&)>& check) {
    for (const Case& c : cases) {
        JsonDocument request;
        ASSERT_TRUE(request.parse(baseJson));
        for (const Change& change : c.changes) {
            if (const auto* text = std::get_if<std::string>(&change.value)) {
                request.setText(change.path, *text);
            } else if (const auto* number = std::get_if<double>(&change.value)) {
                request.setNumber(change.path, *number);
            } else {
                request.setInt64(change.path, std::get<std::int64_t>(change.value));
            }
        }
        // The check returns an optional message, and value_or("") lets a passing request compare
        // equal to an empty expected message.
        EXPECT_EQ(check(request).value_or(""), c.message) << c.name;
    }
}

// The range messages come from the header's own constants, so a rewording there leaves these
// expectations right. Only the single-code add check's digit-count message is written out here.
const std::string kPoints(kPointsRangeText);
const std::string kOpen(kOpenRangeText);
const std::string kOpenDigits = "请输入1-4位的多开数量.";

// The pairs below pin each byte boundary from both sides: email 30 passes and 31 fails, phone
// 11/12, qq 12/13, points ±99999999.99 pass and ±100000000 fail. Email is checked before expiry,
// and points before multi-open. The base leaves pwd and pwds empty and still passes, while a
// 5-byte password fails, so the edit check lets the password fields stay blank.
TEST(UserEditChecks, FirstFailingFieldAtByteBoundaries) {
    const char* base = R"({"user":"demo","token":"t","data":{"appid":1,"userid":2,"groupid":0,
        "userName":"alice1","state":0,"tally":0,"open":0,"email":"","phone":"","qq":"",
        "expireTime":"2027-01-01 00:00:00","pwd":"","pwds":"","mac":"","data":"","remarks":""}})";
    expectProblems(
        base,
        {
            {"untouched", {}, ""},
            {"email 30", {{"data.email", bytes(30)}}, ""},
            {"email 31 before all else",
             {{"data.email", bytes(31)}, {"data.expireTime", std::string()}},
             "请输入6-30位的用户邮箱."},
            {"email 5", {{"data.email", bytes(5)}}, "请输入6-30位的用户邮箱."},
            {"email of 3 Chinese", {{"data.email", chinese(3)}}, ""},
            {"phone 11", {{"data.phone", bytes(11, '1')}}, ""},
            {"phone 12", {{"data.phone", bytes(12, '1')}}, "请输入6-11位的手机号码."},
            {"qq 12", {{"data.qq", bytes(12, '1')}}, ""},
            {"qq 13", {{"data.qq", bytes(13, '1')}}, "请输入6-12位的QQ号码."},
            {"no expiry", {{"data.expireTime", std::string()}}, "请输入用户过期时间."},
            {"points at the limit", {{"data.tally", 99999999.99}}, ""},
            {"points at minus the limit", {{"data.tally", -99999999.99}}, ""},
            {"points 100000000", {{"data.tally", 100000000.0}}, kPoints},
            {"points -100000000", {{"data.tally", -100000000.0}}, kPoints},
            {"points before multi-open",
             {{"data.tally", 1e9}, {"data.open", std::int64_t{51}}},
             kPoints},
            {"open 50", {{"data.open", std::int64_t{50}}}, ""},
            {"open 51", {{"data.open", std::int64_t{51}}}, kOpen},
            {"open -1", {{"data.open", std::int64_t{-1}}}, kOpen},
            {"password 5", {{"data.pwd", bytes(5)}}, "请输入6-16位的用户密码."},
            {"password 16", {{"data.pwd", bytes(16)}}, ""},
            {"secure password 17", {{"data.pwds", bytes(17)}}, "请输入6-16位的安全密码."},
            {"device 50", {{"data.mac", chinese(25)}}, ""},
            {"device 51", {{"data.mac", bytes(51)}}, "请输入长度小于50的设备数据."},
            {"data 400", {{"data.data", chinese(200)}}, ""},
            {"data 401", {{"data.data", chinese(200) + "a"}}, "请输入长度小于400的用户数据."},
            {"remarks 400", {{"data.remarks", bytes(400)}}, ""},
            {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的用户备注."},
        },
        userEditProblem);
}

// Expiry comes first here: an empty expireTime is reported even when open is 51. After it, points,
// multi-open (0-50 accepted), device, data and remarks follow the request's order.
TEST(SingleCodeEditChecks, ExpiryFirstThenTheRequestsOrder) {
    const char* base = R"({"data":{"appid":1,"cdkeyid":2,"groupid":0,"cdkey":"K","state":1,
        "tally":12.5,"open":1,"expireTime":"2027-01-01 00:00:00","mac":"","data":"",
        "remarks":""}})";
    expectProblems(
        base,
        {
            {"untouched", {}, ""},
            {"no expiry before all else",
             {{"data.expireTime", std::string()}, {"data.open", std::int64_t{51}}},
             "请输入用户过期时间."},
            {"points 99999999.99", {{"data.tally", 99999999.99}}, ""},
            {"points 100000000", {{"data.tally", 100000000.0}}, kPoints},
            {"open 50", {{"data.open", std::int64_t{50}}}, ""},
            {"open -1", {{"data.open", std::int64_t{-1}}}, kOpen},
            {"open 51", {{"data.open", std::int64_t{51}}}, kOpen},
            {"device 51", {{"data.mac", bytes(51)}}, "请输入长度小于50的设备数据."},
            {"data 401", {{"data.data", bytes(401)}}, "请输入长度小于400的用户数据."},
            {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的用户备注."},
        },
        singleCodeEditProblem);
}

// With every required field emptied, "请选择软件." comes back, so software is checked before account,
// passwords and expiry. Equal passwords are refused while "Secret" and "secret" pass, so the
// comparison is case-sensitive. 99999999.991 is refused: the points limit is not rounded to two
// decimals first.
TEST(UserAddChecks, FirstFailingFieldAtByteBoundaries) {
    const char* base = R"({"data":{"appid":7,"state":0,"tally":0,"open":0,"userName":"alice1",
        "pwd":"secret1","pwds":"secret2","email":"","phone":"","qq":"",
        "expireTime":"2027-01-01 00:00:00","remarks":""}})";
    expectProblems(
        base,
        {
            {"all good", {}, ""},
            {"nothing filled in",
             {{"data.appid", std::int64_t{0}},
              {"data.userName", std::string()},
              {"data.pwd", std::string()},
              {"data.pwds", std::string()},
              {"data.expireTime", std::string()}},
             "请选择软件."},
            {"account 5", {{"data.userName", bytes(5)}}, "请输入6-16位的用户账号."},
            {"account of 3 Chinese", {{"data.userName", chinese(3)}}, ""},
            {"account 16", {{"data.userName", bytes(16)}}, ""},
            {"account 17", {{"data.userName", bytes(17)}}, "请输入6-16位的用户账号."},
            {"password 5", {{"data.pwd", bytes(5)}}, "请输入6-16位的用户密码."},
            {"password 17", {{"data.pwd", bytes(17)}}, "请输入6-16位的用户密码."},
            {"secure password 5", {{"data.pwds", bytes(5)}}, "请输入6-16位的安全密码."},
            {"passwords equal",
             {{"data.pwds", std::string("secret1")}},
             "用户密码不能与安全密码一致."},
            {"passwords differ in case",
             {{"data.pwd", std::string("Secret")}, {"data.pwds", std::string("secret")}},
             ""},
            {"email 31", {{"data.email", bytes(31)}}, "请输入6-30位的用户邮箱."},
            {"phone 12", {{"data.phone", bytes(12, '1')}}, "请输入6-11位的手机号码."},
            {"qq 13", {{"data.qq", bytes(13, '1')}}, "请输入6-12位的QQ号码."},
            {"no expiry", {{"data.expireTime", std::string()}}, "请输入用户过期时间."},
            {"points -99999999.99", {{"data.tally", -99999999.99}}, ""},
            {"points beyond", {{"data.tally", 99999999.991}}, kPoints},
            {"open 51", {{"data.open", std::int64_t{51}}}, kOpen},
            {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的用户备注."},
        },
        userAddProblem);
}

// The base is built by concatenation so its cdkey is exactly 32 characters. The code length counts
// bytes: 16 Chinese characters make 32 and pass. Points must be whole and at most 8 characters
// with the sign: 99999999 and -9999999 pass, 100000000 and -10000000 fail, and 12.75 is refused
// rather than truncated to 12.
TEST(SingleCodeAddChecks, WholePointsAndAMultiOpenCountOfOneToFourCharacters) {
    const std::string code(32, 'A');
    const std::string base = R"({"data":{"appid":7,"groupid":0,"cardsid":3,"state":1,"tally":0,
        "open":0,"cdkey":")" +
                             code + R"(","expireTime":"2027-01-01 00:00:00","remarks":""}})";
    // base is a named local, so the pointer from c_str() stays valid for the whole call.
    expectProblems(
        base.c_str(),
        {
            {"all good", {}, ""},
            {"no software", {{"data.appid", std::int64_t{0}}}, "请选择软件."},
            {"no card type", {{"data.cardsid", std::int64_t{0}}}, "请选择卡类."},
            {"code 31", {{"data.cdkey", bytes(31)}}, "请输入长度在32-36之间的单码卡号."},
            {"code 36", {{"data.cdkey", bytes(36)}}, ""},
            {"code 37", {{"data.cdkey", bytes(37)}}, "请输入长度在32-36之间的单码卡号."},
            {"code of 16 Chinese", {{"data.cdkey", chinese(16)}}, ""},
            {"no expiry", {{"data.expireTime", std::string()}}, "请输入用户过期时间."},
            {"points of 8 digits", {{"data.tally", 99999999.0}}, ""},
            {"points of 9 digits", {{"data.tally", 100000000.0}}, "请输入1-8位的用户点数."},
            {"points of minus 7 digits", {{"data.tally", -9999999.0}}, ""},
            {"points of minus 8 digits", {{"data.tally", -10000000.0}}, "请输入1-8位的用户点数."},
            {"points 12.75 refused, not cut", {{"data.tally", 12.75}}, "请输入1-8位的用户点数."},
            {"points 12", {{"data.tally", 12.0}}, ""},
            // A count of one to four characters, a minus sign included.
            {"open 9999", {{"data.open", std::int64_t{9999}}}, ""},
            {"open 10000", {{"data.open", std::int64_t{10000}}}, kOpenDigits},
            {"open -999", {{"data.open", std::int64_t{-999}}}, ""},
            {"open -1000", {{"data.open", std::int64_t{-1000}}}, kOpenDigits},
            {"open 0", {{"data.open", std::int64_t{0}}}, ""},
            {"remarks 400", {{"data.remarks", bytes(400)}}, ""},
            {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的用户备注."},
        },
        singleCodeAddProblem);
}

// The software check runs before the name check. A name of 10 Chinese characters is 20 bytes and
// passes; 21 bytes fails, and so does an empty name.
TEST(GroupChecks, NamesMarksAndRemarksAtByteBoundaries) {
    expectProblems(
        R"({"data":{"appid":7,"name":"VIP","remarks":""}})",
        {
            {"all good", {}, ""},
            {"no software before the name",
             {{"data.appid", std::int64_t{0}}, {"data.name", std::string()}},
             "请选择软件."},
            {"name of 10 Chinese", {{"data.name", chinese(10)}}, ""},
            {"name 21", {{"data.name", bytes(21)}}, "请输入小于20位的用户组名称."},
            {"empty name", {{"data.name", std::string()}}, "请输入小于20位的用户组名称."},
            {"remarks 400", {{"data.remarks", bytes(400)}}, ""},
            {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的用户组备注."},
        },
        userGroupProblem);
    // The permission check tests the name before the mark. Its mark takes up to 200 bytes (100
    // Chinese characters), and an empty mark fails.
    expectProblems(R"({"data":{"appid":7,"groupid":3,"name":"导出","mark":"export","remarks":""}})",
                   {
                       {"all good", {}, ""},
                       {"empty name and mark: the name first",
                        {{"data.name", std::string()}, {"data.mark", std::string()}},
                        "请输入小于20位的权限名称."},
                       {"name 20", {{"data.name", bytes(20)}}, ""},
                       {"name 21", {{"data.name", bytes(21)}}, "请输入小于20位的权限名称."},
                       {"mark 200", {{"data.mark", chinese(100)}}, ""},
                       {"mark 201", {{"data.mark", bytes(201)}}, "请输入小于200的权限标识."},
                       {"empty mark", {{"data.mark", std::string()}}, "请输入小于200的权限标识."},
                       {"remarks 401", {{"data.remarks", bytes(401)}}, "请输入长度小于400的备注."},
                   },
                   groupPowerProblem);
}

// Two calls must differ, so a default code that never changes would fail here.
TEST(DefaultSingleCode, ThirtyTwoHexDigitsFreshEachTime) {
    // The form is 12 uppercase hex digits, then 4 lowercase, then 16 uppercase: 32 in all. The
    // regex is static, so it is built only once.
    static const std::regex kForm("[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}");
    const std::string first = defaultSingleCode();
    const std::string second = defaultSingleCode();
    EXPECT_TRUE(std::regex_match(first, kForm)) << first;
    EXPECT_TRUE(std::regex_match(second, kForm)) << second;
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace kd
