#pragma once
// The personal information page ("personal/info"): base data and user key, password, the
// phone monitor binding with its QR code, and the shop settings, on four tabs.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "app/page_table.h"

namespace kd {

class PersonalInfoPage final : public PageView {
public:
    void show() override;
    void leave() override;
};
PersonalInfoPage& personalInfoPage();

inline constexpr std::string_view kNewPasswordsDifferText = "两次输入的新密码不一致.";
// The agent fee typed is no number: nothing is saved.
inline constexpr std::string_view kAgentFeeNotNumberText = "请输入正确的代理手续费.";
// The account's id in the reply is null or no number: no binding data, no QR code.
inline constexpr std::string_view kUnreadableUserIdText = "用户id错误,无法生成监控配置数据.";

// The monitor app's state from its last activity (a local date-time text) at `now`.
std::string monitorStateText(std::string_view activeTime, std::time_t now);
// What the monitor app scans: {"userid":<id>,"userkey":"<key>"}, compact.
std::string monitorBindingData(std::int64_t userId, std::string_view userKey);

}  // namespace kd
