// The payment-code intake: which decoder gives the text (the online services only when
// configured, then this machine's reader), the pictures it refuses, and the intake as the
// forms run it: the dialog, the loading layer, a window that keeps answering, the code field.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "pages/shop/payment_qr_intake.h"
#include "platform/system_info.h"
#include "service/api_call.h"
#include "service/qr_intake_settings.h"
#include "tests/standin/standin_service.h"
#include "tests/support/qr_pictures.h"
#include "tests/support/test_support.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/open_file_dialog.h"

namespace kd {
namespace {

using standin::Reply;
using namespace std::chrono_literals;

constexpr const char* kAlipay = "https://qr.alipay.com/fkx17237kcwdbjj3tpyjf6a";
constexpr const char* kWechat = "wxp://f2f0Xa9bQ2lSxKjZ4";

class PaymentQrIntake : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_service.start(), 0);
        ASSERT_NE(testing::openMainWindow(), 0);
        m_form = kit::loadLayoutFromText(
            R"(<layout name="intakeForm"><vbox><edit name="code" text="旧的收款码"/></vbox></layout>)",
            kit::byName("@main:body"));
        ASSERT_NE(m_form, 0);
        m_code = kit::byName("@intakeForm:code");
    }
    void TearDown() override {
        testing::waitFor([] { return waitForServiceWorkers(0ms); }, 20s);
        closeLoading();
        setOpenFileDialogHook({});
        qrIntakeSettings() = QrIntakeSettings{};
        kit::destroy(mainWindow());
        setMainWindow(0);
        kit::processEvents();
    }

    std::string picture(const std::vector<std::string>& texts, const std::string& name) const {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(testing::qrPicture(texts).save(QString::fromStdString(path)));
        return path;
    }
    QrIntakeSettings online() const {
        QrIntakeSettings s;
        s.uploadServiceUploadUrl = m_service.baseUrl() + "echo/upload";
        s.uploadServiceStoreUrl = "https%3A%2F%2Fimg.example%2Ffree%2F";
        s.uploadServiceDecodeUrl = m_service.baseUrl() + "echo/decode";
        return s;
    }
    void onlineDecodes(const std::string& dataArray) {
        m_service.reply("echo/upload",
                        Reply::text(R"({"url":"https:\/\/img.example\/free\/1.png"})"));
        m_service.reply("echo/decode",
                        Reply::text(R"({"status":1,"info":{"data":)" + dataArray + "}}"));
    }
    // The dialog's answer: the chosen path ("" cancels); what it was asked is kept.
    void answerDialog(const std::string& chosen) {
        setOpenFileDialogHook([this, chosen](const std::string& folder, std::string_view title,
                                             std::string_view filter) {
            m_asked = folder + "|" + std::string(title) + "|" + std::string(filter);
            return chosen;
        });
    }
    // Runs the intake with the dialog answered; waits until it has ended.
    void intake(const std::string& chosen) {
        answerDialog(chosen);
        runPaymentQrIntake(m_code);
        ASSERT_TRUE(testing::waitFor([] { return !isLoading(); }, 20s));
        ASSERT_TRUE(testing::waitFor([] { return waitForServiceWorkers(0ms); }, 20s));
        kit::processEvents();
    }

    standin::StandinService m_service{"intake-secret"};
    QTemporaryDir m_dir;
    kit::Handle m_form = 0;
    kit::Handle m_code = 0;
    std::string m_asked;  // the dialog's start folder, title and filter
};

TEST_F(PaymentQrIntake, LocalReaderWithoutServices) {
    const QImage photo = testing::qrPhoto(kAlipay, 1600, 1200, -17.0);
    const std::string photoPath = m_dir.filePath("photo.jpg").toStdString();
    ASSERT_TRUE(photo.save(QString::fromStdString(photoPath), nullptr, 85));
    struct Case {
        const char* what;
        std::string path;
        bool decoded;
        std::string text;
    };
    const Case cases[] = {
        {"one code", picture({kWechat}, "one.png"), true, kWechat},
        {"turned photo", photoPath, true, kAlipay},
        {"no code", picture({}, "none.png"), false, ""},
        {"two codes", picture({kAlipay, kWechat}, "two.png"), false, ""},
        {"missing file", m_dir.filePath("gone.png").toStdString(), false, ""},
    };
    for (const Case& c : cases) {
        const PaymentPictureDecode r = decodePaymentPicture(c.path, QrIntakeSettings{});
        EXPECT_EQ(r.decoded, c.decoded) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
    }
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(PaymentQrIntake, OnlineServicesFirstWhenConfigured) {
    const std::string blank = picture({}, "blank.png");
    const std::string one = picture({kWechat}, "one.png");

    onlineDecodes(R"(["wxp://online"])");
    EXPECT_EQ(decodePaymentPicture(blank, online()).text, "wxp://online");

    // The services fail: the local reader still reads the picture.
    m_service.reply("echo/decode", Reply::text(R"({"status":0})"));
    EXPECT_EQ(decodePaymentPicture(one, online()).text, kWechat);

    // The services see two codes: refused, whatever the local reader would say.
    onlineDecodes(R"(["wxp://a","wxp://b"])");
    EXPECT_FALSE(decodePaymentPicture(one, online()).decoded);

    // A file that cannot be read is never sent anywhere.
    m_service.clearRequests();
    EXPECT_FALSE(decodePaymentPicture(m_dir.filePath("gone.png").toStdString(), online()).decoded);
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(PaymentQrIntake, ChosenPictureFillsTheCodeField) {
    intake(picture({kAlipay}, "alipay.png"));
    EXPECT_EQ(getEditText(m_code), kAlipay);
    EXPECT_EQ(m_asked,
              platform::desktopFolder() + "|选择没有金额的收款码|图片文件|*.jpg;*.png;*.bmp");
    EXPECT_EQ(testing::shownToast().text, "");

    // A failure keeps the field and says so once.
    intake(picture({kAlipay, kWechat}, "two.png"));
    EXPECT_EQ(getEditText(m_code), kAlipay);
    EXPECT_EQ(testing::shownToast().text, kQrDecodeFailedText);
}

TEST_F(PaymentQrIntake, CancelledDialogAndBusyLayerDoNothing) {
    intake("");
    EXPECT_EQ(getEditText(m_code), "旧的收款码");
    EXPECT_EQ(testing::shownToast().text, "");
    EXPECT_FALSE(isLoading());

    qrIntakeSettings() = online();
    onlineDecodes(R"(["wxp://online"])");
    ASSERT_FALSE(showLoading());  // another request under way
    m_asked.clear();
    answerDialog(picture({kAlipay}, "a.png"));
    runPaymentQrIntake(m_code);
    testing::settle(100ms);
    EXPECT_FALSE(m_asked.empty());  // the dialog still opens
    EXPECT_TRUE(isLoading());       // still the other request's layer
    EXPECT_EQ(getEditText(m_code), "旧的收款码");
    EXPECT_TRUE(m_service.requests().empty());
}

TEST_F(PaymentQrIntake, WindowKeepsAnsweringWhileTheServicesTakeTheirTime) {
    qrIntakeSettings() = online();
    m_service.reply("echo/upload", Reply::text(R"({"url":"https:\/\/img.example\/free\/1.png"})"));
    m_service.reply("echo/decode",
                    Reply::text(R"({"status":1,"info":{"data":["wxp://slow"]}})").after(600ms));
    answerDialog(picture({}, "blank.png"));
    runPaymentQrIntake(m_code);
    EXPECT_TRUE(isLoading());
    ASSERT_TRUE(testing::waitFor([&] { return m_service.requests().size() == 2; }));
    // An event posted now is served before the decode reply is handled (which comes later
    // through the same loop): the UI thread runs while the decode request is out.
    bool servedWhileOut = false;
    QTimer::singleShot(0, [&servedWhileOut] { servedWhileOut = isLoading(); });
    ASSERT_TRUE(testing::waitFor([] { return !isLoading(); }));
    EXPECT_TRUE(servedWhileOut);
    EXPECT_EQ(getEditText(m_code), "wxp://slow");
}

TEST_F(PaymentQrIntake, FormAndLayerGoneMeanwhileAreLeftAlone) {
    qrIntakeSettings() = online();
    m_service.reply("echo/upload", Reply::text(R"({"url":"https:\/\/img.example\/free\/1.png"})"));
    m_service.reply("echo/decode",
                    Reply::text(R"({"status":1,"info":{"data":["wxp://late"]}})").after(300ms));
    answerDialog(picture({}, "blank.png"));
    runPaymentQrIntake(m_code);
    ASSERT_TRUE(isLoading());
    kit::destroy(m_form);
    // Meanwhile the session ends (every layer goes) and another request opens its own layer:
    // the intake's end must leave that one alone.
    closeLoading();
    const std::optional<LoadingTicket> other = openLoading();
    ASSERT_TRUE(other);
    ASSERT_TRUE(testing::waitFor([] { return waitForServiceWorkers(0ms); }, 10s));
    kit::processEvents();
    EXPECT_TRUE(isLoading());
    EXPECT_FALSE(kit::isLive(m_code));
    EXPECT_EQ(testing::shownToast().text, "");
    closeLoading(*other);
}

}  // namespace
}  // namespace kd
