// Which list a session of the online list opens: by the row's kind where it names one, by the
// length of the name in code page 936 bytes otherwise.
#include <gtest/gtest.h>

#include <string>

#include "pages/users/online_jump.h"

namespace kd {
namespace {

TEST(OnlineJump, KindFirstThenTheLengthOfTheName) {
    const std::string twentyBytes(20, 'a');
    const std::string code(32, 'F');
    const std::string tenChinese = "用户名用户名用户名用";  // 20 bytes
    struct Case {
        std::string type;
        std::string user;
        std::string_view route;
    };
    const Case cases[] = {
        {"单码用户", "alice1", kSingleCodeListRoute},
        {"2", "alice1", kSingleCodeListRoute},
        {"注册用户", code, kUserListRoute},
        {" 1 ", code, kUserListRoute},
        {"账号", code, kUserListRoute},
        {"", twentyBytes, kUserListRoute},
        {"", twentyBytes + "b", kSingleCodeListRoute},
        {"", tenChinese, kUserListRoute},
        {"", tenChinese + "a", kSingleCodeListRoute},
        {"", code, kSingleCodeListRoute},
        {"其他", "", kUserListRoute},
        {"0", code, kSingleCodeListRoute},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onlineJumpRoute(c.type, c.user), c.route) << "type " << c.type << ", " << c.user;
    }
}

}  // namespace
}  // namespace kd
