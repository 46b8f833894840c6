#pragma once
// The login page (route "login" of the "main" container): user name, password, captcha code,
// the remember box, and the ways to the registration and retrieval pages. A successful login
// fills the session and opens the back office.

#include <string>

#include "app/page_table.h"
#include "kit/kit.h"
#include "pages/family/view_slot.h"

namespace kd {

class LoginPage final : public PageView {
public:
    void show() override;
    void leave() override;
};
LoginPage& loginPage();
kit::Handle loginPageRoot();  // 0 or gone while the page is not shown

void onLoginCommand(kit::EventArgs& args);
void submitLogin();
void onLoginReply(ViewReply& reply);

// Pictures the login captcha has shown so far (tests wait on it).
int loginCaptchaShownCount();

}  // namespace kd
