/*
 * Chooses the list route for an online session from its type cell, trimmed of spaces. When the
 * type doesn't name a kind, the user name's length in code page 936 decides.
 */
#include "pages/users/online_jump.h"

#include "service/codecs.h"

namespace kd {

namespace {

bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Only spaces are stripped; tabs and other whitespace stay.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string_view onlineJumpRoute(std::string_view typeCell, std::string_view user) {
    const std::string_view type = trimmed(typeCell);
    // A code is tested first, so a type holding both "单码" and "账号" leads to the code list.
    if (type == "2" || holds(type, "单码")) {
        return kSingleCodeListRoute;
    }
    if (type == "1" || holds(type, "注册") || holds(type, "账号")) {
        return kUserListRoute;
    }
    // Example: a 20-byte name goes to the user list, a 21-byte one to the single-code list.
    return gbkLength(user) <= 20 ? kUserListRoute : kSingleCodeListRoute;
}

}  // namespace kd
