// The checks of the end-user, single-code, user-group and permission windows: first failing
// field in order, byte boundaries (a Chinese character counts two), and the default code.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "pages/users/user_form_checks.h"

namespace kd {
namespace {

std::string bytes(int count, char c = 'a') {
    return std::string(static_cast<std::size_t>(count), c);
}
// Chinese characters: two code page 936 bytes each.
std::string chinese(int characters) {
    std::string out;
    for (int i = 0; i < characters; ++i) {
        out += "用";
    }
    return out;
}

template <typename Fields>
struct Case {
    const char* name;
    Fields fields;
    std::string message;
};

template <typename Fields, typename Check>
void expectProblems(const std::vector<Case<Fields>>& cases, Check check) {
    for (const Case<Fields>& c : cases) {
        EXPECT_EQ(check(c.fields), c.message) << c.name;
    }
}

template <typename Fields>
auto changer(const Fields& ok) {
    return [ok](auto change) {
        Fields f = ok;
        change(f);
        return f;
    };
}

TEST(UserEditChecks, FirstFailingFieldAtByteBoundaries) {
    const UserEditFields ok{"", "", "", "2027-01-01 00:00:00", 0, 0, "", "", "", "", ""};
    const auto with = changer(ok);
    using F = UserEditFields;
    expectProblems<F>(
        {
            {"untouched", ok, ""},
            {"email 30", with([](F& f) { f.email = bytes(30); }), ""},
            {"email 31 before all else", with([](F& f) {
                 f.email = bytes(31);
                 f.expireTime.clear();
             }),
             "请输入6-30位的用户邮箱."},
            {"email 5", with([](F& f) { f.email = bytes(5); }), "请输入6-30位的用户邮箱."},
            {"email 3 Chinese", with([](F& f) { f.email = chinese(3); }), ""},
            {"phone 11", with([](F& f) { f.phone = bytes(11, '1'); }), ""},
            {"phone 12", with([](F& f) { f.phone = bytes(12, '1'); }), "请输入6-11位的手机号码."},
            {"qq 12", with([](F& f) { f.qq = bytes(12, '1'); }), ""},
            {"qq 13", with([](F& f) { f.qq = bytes(13, '1'); }), "请输入6-12位的QQ号码."},
            {"no expiry", with([](F& f) { f.expireTime.clear(); }), "请输入用户过期时间."},
            {"points at the limit", with([](F& f) { f.tally = 99999999.99; }), ""},
            {"points at minus the limit", with([](F& f) { f.tally = -99999999.99; }), ""},
            {"points 100000000", with([](F& f) { f.tally = 100000000; }),
             std::string(kPointsRangeText)},
            {"points -100000000", with([](F& f) { f.tally = -100000000; }),
             std::string(kPointsRangeText)},
            {"open 50", with([](F& f) { f.open = 50; }), ""},
            {"open 51", with([](F& f) { f.open = 51; }), std::string(kOpenRangeText)},
            {"open -1", with([](F& f) { f.open = -1; }), std::string(kOpenRangeText)},
            {"password 5", with([](F& f) { f.pwd = bytes(5); }), "请输入6-16位的用户密码."},
            {"password 16", with([](F& f) { f.pwd = bytes(16); }), ""},
            {"secure password 17", with([](F& f) { f.pwds = bytes(17); }),
             "请输入6-16位的安全密码."},
            {"device 50", with([](F& f) { f.mac = chinese(25); }), ""},
            {"device 51", with([](F& f) { f.mac = bytes(51); }), "请输入长度小于50的设备数据."},
            {"data 400", with([](F& f) { f.data = chinese(200); }), ""},
            {"data 401", with([](F& f) { f.data = chinese(200) + "a"; }),
             "请输入长度小于400的用户数据."},
            {"remarks 400", with([](F& f) { f.remarks = bytes(400); }), ""},
            {"remarks 401", with([](F& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的用户备注."},
        },
        userEditProblem);
}

TEST(SingleCodeEditChecks, FirstFailingFieldAtByteBoundaries) {
    const SingleCodeEditFields ok{"2027-01-01 00:00:00", 12.5, 1, "", "", ""};
    const auto with = changer(ok);
    using F = SingleCodeEditFields;
    expectProblems<F>(
        {
            {"untouched", ok, ""},
            {"no expiry before all else", with([](F& f) {
                 f.expireTime.clear();
                 f.open = 51;
             }),
             "请输入用户过期时间."},
            {"points 99999999.99", with([](F& f) { f.tally = 99999999.99; }), ""},
            {"points 100000000", with([](F& f) { f.tally = 100000000; }),
             std::string(kPointsRangeText)},
            {"open 50", with([](F& f) { f.open = 50; }), ""},
            {"open -1", with([](F& f) { f.open = -1; }), std::string(kOpenRangeText)},
            {"open 51", with([](F& f) { f.open = 51; }), std::string(kOpenRangeText)},
            {"device 51", with([](F& f) { f.mac = bytes(51); }), "请输入长度小于50的设备数据."},
            {"data 401", with([](F& f) { f.data = bytes(401); }), "请输入长度小于400的用户数据."},
            {"remarks 401", with([](F& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的用户备注."},
        },
        singleCodeEditProblem);
}

TEST(UserAddChecks, FirstFailingFieldAtByteBoundaries) {
    const UserAddFields ok{7, "alice1", "secret1", "secret2", "", "", "", "2027-01-01 00:00:00",
                           0, 0,        ""};
    const auto with = changer(ok);
    using F = UserAddFields;
    expectProblems<F>(
        {
            {"all good", ok, ""},
            {"nothing filled in", UserAddFields{}, "请选择软件."},
            {"account 5", with([](F& f) { f.user = bytes(5); }), "请输入6-16位的用户账号."},
            {"account of 3 Chinese", with([](F& f) { f.user = chinese(3); }), ""},
            {"account 16", with([](F& f) { f.user = bytes(16); }), ""},
            {"account 17", with([](F& f) { f.user = bytes(17); }), "请输入6-16位的用户账号."},
            {"password 5", with([](F& f) { f.pwd = bytes(5); }), "请输入6-16位的用户密码."},
            {"password 17", with([](F& f) { f.pwd = bytes(17); }), "请输入6-16位的用户密码."},
            {"secure password 5", with([](F& f) { f.pwds = bytes(5); }), "请输入6-16位的安全密码."},
            {"passwords equal", with([](F& f) { f.pwds = f.pwd; }), "用户密码不能与安全密码一致."},
            {"passwords differ in case", with([](F& f) {
                 f.pwd = "Secret";
                 f.pwds = "secret";
             }),
             ""},
            {"email 31", with([](F& f) { f.email = bytes(31); }), "请输入6-30位的用户邮箱."},
            {"phone 12", with([](F& f) { f.phone = bytes(12, '1'); }), "请输入6-11位的手机号码."},
            {"qq 13", with([](F& f) { f.qq = bytes(13, '1'); }), "请输入6-12位的QQ号码."},
            {"no expiry", with([](F& f) { f.expireTime.clear(); }), "请输入用户过期时间."},
            {"points -99999999.99", with([](F& f) { f.tally = -99999999.99; }), ""},
            {"points beyond", with([](F& f) { f.tally = 99999999.991; }),
             std::string(kPointsRangeText)},
            {"open 51", with([](F& f) { f.open = 51; }), std::string(kOpenRangeText)},
            {"remarks 401", with([](F& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的用户备注."},
        },
        userAddProblem);
}

TEST(SingleCodeAddChecks, WholePointsOnlyAndMultiOpenAsEverywhere) {
    const SingleCodeAddFields ok{7, 3, bytes(32, 'A'), "2027-01-01 00:00:00", "", 0, ""};
    const auto with = changer(ok);
    using F = SingleCodeAddFields;
    expectProblems<F>(
        {
            {"all good", ok, ""},
            {"no software", with([](F& f) { f.appId = 0; }), "请选择软件."},
            {"no card type", with([](F& f) { f.cardTypeId = 0; }), "请选择卡类."},
            {"code 31", with([](F& f) { f.cdkey = bytes(31); }),
             "请输入长度在32-36之间的单码卡号."},
            {"code 36", with([](F& f) { f.cdkey = bytes(36); }), ""},
            {"code 37", with([](F& f) { f.cdkey = bytes(37); }),
             "请输入长度在32-36之间的单码卡号."},
            {"code of 16 Chinese", with([](F& f) { f.cdkey = chinese(16); }), ""},
            {"no expiry", with([](F& f) { f.expireTime.clear(); }), "请输入用户过期时间."},
            {"points 8 digits", with([](F& f) { f.tally = "99999999"; }), ""},
            {"points 9 digits", with([](F& f) { f.tally = "100000000"; }),
             "请输入1-8位的用户点数."},
            {"points -7 digits", with([](F& f) { f.tally = "-9999999"; }), ""},
            {"points -8 digits", with([](F& f) { f.tally = "-10000000"; }),
             "请输入1-8位的用户点数."},
            {"points 12.75 refused, not cut", with([](F& f) { f.tally = "12.75"; }),
             "请输入1-8位的用户点数."},
            {"points 12.0", with([](F& f) { f.tally = "12.0"; }), ""},
            {"points in full-width", with([](F& f) { f.tally = "１２"; }), ""},
            {"points as an exponent", with([](F& f) { f.tally = "1e3"; }),
             "请输入1-8位的用户点数."},
            {"open 50", with([](F& f) { f.open = 50; }), ""},
            {"open 51", with([](F& f) { f.open = 51; }), std::string(kOpenRangeText)},
            {"open -1", with([](F& f) { f.open = -1; }), std::string(kOpenRangeText)},
            {"remarks 400", with([](F& f) { f.remarks = bytes(400); }), ""},
            {"remarks 401", with([](F& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的用户备注."},
        },
        singleCodeAddProblem);
    EXPECT_EQ(singleCodeAddTally("１２"), 12);
    EXPECT_EQ(singleCodeAddTally(""), 0);
}

TEST(GroupChecks, NamesMarksAndRemarksAtByteBoundaries) {
    const UserGroupFields group{7, "VIP", ""};
    const auto withGroup = changer(group);
    using G = UserGroupFields;
    expectProblems<G>(
        {
            {"all good", group, ""},
            {"no software before the name", G{0, "", bytes(401)}, "请选择软件."},
            {"name of 10 Chinese", withGroup([](G& f) { f.name = chinese(10); }), ""},
            {"name 21", withGroup([](G& f) { f.name = bytes(21); }), "请输入小于20位的用户组名称."},
            {"empty name", withGroup([](G& f) { f.name.clear(); }), "请输入小于20位的用户组名称."},
            {"remarks 400", withGroup([](G& f) { f.remarks = bytes(400); }), ""},
            {"remarks 401", withGroup([](G& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的用户组备注."},
        },
        userGroupProblem);

    const GroupPowerFields power{"导出", "export", ""};
    const auto withPower = changer(power);
    using P = GroupPowerFields;
    expectProblems<P>(
        {
            {"all good", power, ""},
            {"empty name and mark: the name first", P{"", "", ""}, "请输入小于20位的权限名称."},
            {"name 20", withPower([](P& f) { f.name = bytes(20); }), ""},
            {"name 21", withPower([](P& f) { f.name = bytes(21); }), "请输入小于20位的权限名称."},
            {"mark 200", withPower([](P& f) { f.mark = chinese(100); }), ""},
            {"mark 201", withPower([](P& f) { f.mark = bytes(201); }), "请输入小于200的权限标识."},
            {"empty mark", withPower([](P& f) { f.mark.clear(); }), "请输入小于200的权限标识."},
            {"remarks 401", withPower([](P& f) { f.remarks = bytes(401); }),
             "请输入长度小于400的备注."},
        },
        groupPowerProblem);
}

TEST(DefaultSingleCode, ThirtyTwoHexDigitsFreshEachTime) {
    static const std::regex kForm("[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}");
    const std::string first = defaultSingleCode();
    const std::string second = defaultSingleCode();
    EXPECT_TRUE(std::regex_match(first, kForm)) << first;
    EXPECT_TRUE(std::regex_match(second, kForm)) << second;
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace kd
