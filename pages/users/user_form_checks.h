#pragma once
// The field checks of the end-user, single-code, user-group and permission windows, in their
// fixed order: each gives the message of the first failing field, "" when everything passes.
// Lengths are code page 936 bytes; points are compared with a slack of 1e-7.

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

inline constexpr std::string_view kPointsRangeText =
    "请输入范围值在-99999999.99 - 99999999.99之间的用户点数.";
inline constexpr std::string_view kOpenRangeText = "请输入范围值在0 - 50之间的多开数量";

// The end-user edit window; empty passwords keep the account's own.
struct UserEditFields {
    std::string email;
    std::string phone;
    std::string qq;
    std::string expireTime;
    double tally = 0;
    std::int64_t open = 0;
    std::string pwd;
    std::string pwds;
    std::string mac;
    std::string data;
    std::string remarks;
};
std::string userEditProblem(const UserEditFields& fields);

struct SingleCodeEditFields {
    std::string expireTime;
    double tally = 0;
    std::int64_t open = 0;
    std::string mac;
    std::string data;
    std::string remarks;
};
std::string singleCodeEditProblem(const SingleCodeEditFields& fields);

struct UserAddFields {
    std::int64_t appId = 0;
    std::string user;
    std::string pwd;
    std::string pwds;
    std::string email;
    std::string phone;
    std::string qq;
    std::string expireTime;
    double tally = 0;
    std::int64_t open = 0;
    std::string remarks;
};
std::string userAddProblem(const UserAddFields& fields);

// The add single-code window takes whole points only: its request carries them as an integer.
struct SingleCodeAddFields {
    std::int64_t appId = 0;
    std::int64_t cardTypeId = 0;
    std::string cdkey;
    std::string expireTime;
    std::string tally;  // as typed
    std::int64_t open = 0;
    std::string remarks;
};
std::string singleCodeAddProblem(const SingleCodeAddFields& fields);
// The points of the add single-code window as sent: the integer the text starts with.
std::int64_t singleCodeAddTally(std::string_view text);

struct UserGroupFields {
    std::int64_t appId = 0;
    std::string name;
    std::string remarks;
};
std::string userGroupProblem(const UserGroupFields& fields);

struct GroupPowerFields {
    std::string name;
    std::string mark;
    std::string remarks;
};
std::string groupPowerProblem(const GroupPowerFields& fields);

// A fresh code for the add single-code window: a new GUID without its dashes, 32 hex digits.
std::string defaultSingleCode();

}  // namespace kd
