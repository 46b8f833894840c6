#pragma once
// Where a session of the online list leads: the end-user list for a registered account, the
// single-code list for a code.

#include <string_view>

namespace kd {

inline constexpr std::string_view kUserListRoute = "user/userSlist";
inline constexpr std::string_view kSingleCodeListRoute = "user/cdkeySlist";

// The row's "type" decides when it names the kind: 1, or a text holding "注册" or "账号", is an
// account; 2, or a text holding "单码", a code. Otherwise the name does: 20 code page 936 bytes
// or fewer is an account name, a longer one a code.
std::string_view onlineJumpRoute(std::string_view typeCell, std::string_view user);

}  // namespace kd
