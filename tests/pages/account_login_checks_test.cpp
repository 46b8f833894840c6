// Field checks of the login, registration and retrieval pages: first failure only, lengths in
// code page 936 bytes, "empty" meaning only spaces.
#include <gtest/gtest.h>

#include <string>

#include "pages/account/login_page_checks.h"
#include "pages/account/register_page_checks.h"

namespace kd {
namespace {

// One row of the login table: the three fields as typed, and the single message the check must
// give, which is the first failing field's when several fail.
struct LoginCase {
    const char* user;
    const char* pwd;
    const char* code;
    const char* message;  // nullptr: passes
};

// The rows pin the order user, password, code: the all-empty first row gets only the user message.
// "开发者账号名字啊" is 8 characters of 2 bytes each, so 16 bytes, and passes; one more character makes 18
// bytes and fails. The code must come to exactly 4 bytes: "abc" (3) and "abcde" (5) fail, while
// "验证" (2 × 2 = 4) passes.
TEST(AccountLoginChecks, LoginFieldsGiveTheFirstFailure) {
    const LoginCase cases[] = {
        {"", "", "", "用户名不能为空."},
        {"     ", "secret1", "abcd", "用户名不能为空."},
        {"abcd", "secret1", "abcd", "请输入5-16位字符的用户名."},
        {"abcde", "secret1", "abcd", nullptr},
        {" abcde", "secret1", "abcd", nullptr},  // leading space counts, sent as typed
        {"abcdefghijklmnop", "secret1", "abcd", nullptr},
        {"abcdefghijklmnopq", "secret1", "abcd", "请输入5-16位字符的用户名."},
        {"开发者账号名字啊", "secret1", "abcd", nullptr},  // 8 characters, 16 bytes
        {"开发者账号名字啊哈", "secret1", "abcd", "请输入5-16位字符的用户名."},  // 18 bytes
        {"abcde", "", "abcd", "密码不能为空."},
        {"abcde", "  ", "abcd", "密码不能为空."},
        {"abcde", "1234", "abcd", "请输入5-16位字符的密码."},
        {"abcde", "12345678901234567", "abcd", "请输入5-16位字符的密码."},
        {"abcde", "secret1", "", "请输入正确的验证码."},
        {"abcde", "secret1", "    ", "请输入正确的验证码."},
        {"abcde", "secret1", "abc", "请输入正确的验证码."},
        {"abcde", "secret1", "abcde", "请输入正确的验证码."},
        {"abcde", "secret1", "验证", nullptr},  // two Chinese characters are 4 bytes
    };
    for (const auto& c : cases) {
        // An empty optional means every field passed; otherwise it holds the text the page would
        // show.
        const auto message = checkLoginFields(c.user, c.pwd, c.code);
        // The trace names the row in any failure reported below, since all rows share one test.
        SCOPED_TRACE(std::string(c.user) + " / " + c.pwd + " / " + c.code);
        if (c.message == nullptr) {
            // The streamed *message is evaluated only when the expectation fails, that is when the
            // optional does hold a text, so an empty optional is never dereferenced here.
            EXPECT_FALSE(message.has_value()) << *message;
        } else {
            // ASSERT rather than EXPECT: a missing message ends the test before the dereference on
            // the next line.
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(*message, c.message);
        }
    }
}

// A field set that passes both steps of registration (the first two rows); each row below changes
// one or two fields from it, so its message can only come from that change.
SmsPageFields goodFields() {
    SmsPageFields f;
    f.agreed = true;
    f.user = "kestrel";
    f.pwd = "secret1";
    f.qq = "12345";
    f.phone = "13812345678";
    f.code = "ab12";
    f.mgeCode = "123456";
    return f;
}

struct SmsCase {
    const char* what;
    SmsPageKind kind;
    SmsPageStep step;
    // The table's captureless lambdas convert to this plain function pointer, which lets the array
    // stay a const aggregate.
    void (*change)(SmsPageFields&);
    const char* message;  // nullptr: passes
};

constexpr auto R = SmsPageKind::Register;
constexpr auto T = SmsPageKind::Retrieve;
constexpr auto Code = SmsPageStep::RequestCode;
constexpr auto Submit = SmsPageStep::Submit;

// The rows show the rules per kind and step: the agreement box is checked before everything else,
// and only on registration. The QQ number is checked only on registration and takes any 5 to 12
// characters, letters included. The phone needs 11 digits with an accepted prefix. The captcha is
// checked only when requesting the code, and the 6-digit SMS code only on submit. Retrieval words
// its password messages for the new password.
TEST(AccountLoginChecks, SmsPageFieldsGiveTheFirstFailure) {
    const SmsCase cases[] = {
        {"all good, code", R, Code, [](SmsPageFields&) {}, nullptr},
        {"all good, submit", R, Submit, [](SmsPageFields&) {}, nullptr},
        {"agreement first, before an empty user", R, Code,
         [](SmsPageFields& f) {
             f.agreed = false;
             f.user.clear();
         },
         "请阅读认真《服务条款》和《隐私政策》."},
        {"agreement on submit", R, Submit, [](SmsPageFields& f) { f.agreed = false; },
         "请阅读认真《服务条款》和《隐私政策》."},
        {"retrieval has no agreement box", T, Code, [](SmsPageFields& f) { f.agreed = false; },
         nullptr},
        {"empty user", T, Code, [](SmsPageFields& f) { f.user = "  "; }, "用户名不能为空."},
        {"user starts with a digit", R, Code, [](SmsPageFields& f) { f.user = "1kestrel"; },
         "请输入以字母开头5-16位字符的用户名."},
        {"user starts with Chinese", T, Code, [](SmsPageFields& f) { f.user = "开发者abc"; },
         "请输入以字母开头5-16位字符的用户名."},
        {"user of five letters", R, Code, [](SmsPageFields& f) { f.user = "abcde"; }, nullptr},
        {"user too short", R, Code, [](SmsPageFields& f) { f.user = "abcd"; },
         "请输入以字母开头5-16位字符的用户名."},
        {"empty password, registration", R, Code, [](SmsPageFields& f) { f.pwd.clear(); },
         "密码不能为空."},
        {"empty password, retrieval", T, Code, [](SmsPageFields& f) { f.pwd.clear(); },
         "新密码不能为空."},
        {"short password, registration", R, Submit, [](SmsPageFields& f) { f.pwd = "1234"; },
         "请输入5-16位字符的密码."},
        {"short password, retrieval", T, Submit, [](SmsPageFields& f) { f.pwd = "1234"; },
         "请输入5-16位字符的新密码."},
        {"qq of 4", R, Code, [](SmsPageFields& f) { f.qq = "1234"; }, "请输入正确的QQ号."},
        {"empty qq", R, Code, [](SmsPageFields& f) { f.qq.clear(); }, "请输入正确的QQ号."},
        {"qq of 12 with letters", R, Code, [](SmsPageFields& f) { f.qq = "abc123456789"; },
         nullptr},
        {"retrieval ignores qq", T, Code, [](SmsPageFields& f) { f.qq.clear(); }, nullptr},
        {"phone of a wrong prefix", R, Code, [](SmsPageFields& f) { f.phone = "14412345678"; },
         "请输入正确的手机号."},
        {"phone with the pattern's 0", T, Code, [](SmsPageFields& f) { f.phone = "013812345678"; },
         "请输入正确的手机号."},
        {"phone of 10 digits", T, Code, [](SmsPageFields& f) { f.phone = "1381234567"; },
         "请输入正确的手机号."},
        {"captcha code of 3", R, Code, [](SmsPageFields& f) { f.code = "abc"; },
         "请输入正确的验证码."},
        {"submit does not look at the captcha", R, Submit, [](SmsPageFields& f) { f.code.clear(); },
         nullptr},
        {"code request does not look at the SMS code", T, Code,
         [](SmsPageFields& f) { f.mgeCode.clear(); }, nullptr},
        {"SMS code of 5 digits", R, Submit, [](SmsPageFields& f) { f.mgeCode = "12345"; },
         "请输入正确的短信验证码."},
        {"SMS code with a letter", T, Submit, [](SmsPageFields& f) { f.mgeCode = "12345a"; },
         "请输入正确的短信验证码."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per row, so one row's change cannot leak into the next.
        SmsPageFields fields = goodFields();
        c.change(fields);
        const auto message = checkSmsPageFields(c.kind, c.step, fields);
        if (c.message == nullptr) {
            EXPECT_FALSE(message.has_value()) << *message;
        } else {
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(*message, c.message);
        }
    }
}

// A positive count of seconds goes into the waiting caption; zero gives back the send label
// instead.
TEST(AccountLoginChecks, CountdownCaptions) {
    EXPECT_EQ(smsCountdownCaption(59), "(59)秒后可重发");
    EXPECT_EQ(smsCountdownCaption(1), "(1)秒后可重发");
    EXPECT_EQ(smsCountdownCaption(0), "发送短信验证码");
}

}  // namespace
}  // namespace kd
