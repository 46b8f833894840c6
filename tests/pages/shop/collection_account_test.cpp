// Collection accounts and their fixed-amount codes: the forms' requests (the codes of type and
// state), their checks at the bounds, the account's payment code against its pay type (a
// fixed-amount code is not), the code taken from a picture, the manual decoding page, and the
// fixed-code window.
#include <QTemporaryDir>

#include <string>

#include "platform/clipboard.h"
#include "platform/shell.h"
#include "service/qr_intake_settings.h"
#include "tests/pages/shop/shop_fixture.h"
#include "tests/support/qr_pictures.h"
#include "ui/link_hand_over.h"
#include "ui/open_file_dialog.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

// Runs the collection-account pages on the shop fixture; the tests here change the intake settings
// and the shell-open hook, so the teardown below puts both back.
class CollectionAccountTest : public ShopPagesTest {
protected:
    void TearDown() override {
        // Put back before the base teardown, so that a decode page address set by one test (see
        // CodeComesFromAPicture…) does not reach the next test, which then sees the unset address
        // again.
        qrIntakeSettings() = QrIntakeSettings{};
        platform::setShellOpenHook(nullptr);
        ShopPagesTest::TearDown();
    }
    // Opens the add form and fills it with a valid Alipay account, then the changes.
    void addAccount(const std::vector<std::pair<std::string, std::string>>& changes) {
        click("@makeSlist:add");
        // Every field gets a value that passes each check, so a case changes only the fields it
        // names and fails only on those.
        fill("makeSlistForm", {{"name", "主账户"},
                               {"count", "10"},
                               {"price", "100"},
                               {"code", kAlipay},
                               {"remarks", ""}});
        // A second fill over the same form overwrites just the named fields, for example {"count",
        // "100000"} leaves the name, price, code and remarks valid.
        fill("makeSlistForm", changes);
    }
};

// The form shows names while the request carries numbers: the WeChat row shown as 微信收款码 and 停用
// goes out as type 2 and state 1.
TEST_F(CollectionAccountTest, EditSendsTheCodesOfTypeAndState) {
    accounts();
    accounts().clickRow(1, "编辑");
    EXPECT_EQ(textOf("@makeSlistForm:title"), "编辑收款码");
    EXPECT_EQ(comboText("@makeSlistForm:type"), "微信收款码");
    EXPECT_EQ(comboText("@makeSlistForm:state"), "停用");
    EXPECT_EQ(textOf("@makeSlistForm:price"), "8000.00");
    // The reload count is taken before saving, so the wait below is for the reload that this save
    // causes and not for one that already came.
    const std::size_t loads = countOf("getPayMentList");
    EXPECT_EQ(sentBy("setPayMentList", [&] { save("makeSlistForm"); }).dump(),
              R"({"user":"demo","token":"tok-1","data":{"id":32,"name":"微信收款","type":2,)"
              R"("state":1,"count":500,"price":8000,"code":"wxp://f2f0Xa9bQ2lSxKjZ4",)"
              R"("remarks":"备用"}})");
    EXPECT_EQ(waitForRequest("getPayMentList", loads + 1)["curr"], 1);  // the saved row shows

    // Picks go as the picked item's code.
    accounts().clickRow(0, "编辑");
    EXPECT_EQ(comboText("@makeSlistForm:type"), "支付宝收款码");
    // A pick sends its item's index as the state (item 1 goes out as 1), while the type keeps
    // Alipay and goes out as 1, one above its index 0.
    pick("@makeSlistForm:state", 1);
    const ojson sent = sentBy("setPayMentList", [&] { save("makeSlistForm"); });
    EXPECT_EQ(sent["data"]["type"], 1);
    EXPECT_EQ(sent["data"]["state"], 1);
}

// A payment code's address opens showing its start (the scheme and host), not its tail.
TEST_F(CollectionAccountTest, TheCodeFieldsOpenShowingTheStartOfTheirAddress) {
    accounts().clickRow(1, "编辑");
    ASSERT_EQ(textOf("@makeSlistForm:code"), "wxp://f2f0Xa9bQ2lSxKjZ4");
    EXPECT_EQ(kit::caretColumn(el("@makeSlistForm:code")), 0);
    click("@makeSlistForm:out");

    // Opening row 1's fixed-code window loads its list; sent() waits for that request so the row
    // below exists before it is clicked.
    m_fixed.sent([&] { accounts().clickRow(1, "固码配置"); });
    m_fixed.clickRow(1, "编辑");
    ASSERT_EQ(textOf("@makeSlistFixedForm:code"), "https://qr.alipay.com/fkx19001hdxxv0s6l1bqd4a");
    EXPECT_EQ(kit::caretColumn(el("@makeSlistFixedForm:code")), 0);
}

TEST_F(CollectionAccountTest, DeletesAskTwiceAndSendTheRowOrTheTickedRows) {
    accounts();
    // With no row ticked the toolbar delete sends nothing and asks for a selection instead.
    expectNothingSent("delPayMentList", [&] { accounts().clickToolbar("delSet"); });
    EXPECT_EQ(currentToast(), "请选择数据.");
    // Each answer sequence refuses at one of the two confirmations, and none of them may reach the
    // server.
    for (const std::vector<ConfirmAnswer>& declined : deleteDeclined()) {
        expectNothingSent("delPayMentList", [&] { accounts().clickRow(1, "删除", declined); });
    }

    const std::size_t loads = countOf("getPayMentList");
    EXPECT_EQ(
        sentBy("delPayMentList", [&] { accounts().clickRow(1, "删除", deleteConfirmed()); }).dump(),
        R"({"user":"demo","token":"tok-1","data":[{"id":32}]})");
    // After a delete that succeeds, the list reloads from page 1.
    EXPECT_EQ(waitForRequest("getPayMentList", loads + 1)["curr"], 1);
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "删除成功");

    // The ticked rows; a refusal is shown and the list stays as it is.
    service().reply("delPayMentList", jsonReply({{"status", 500}, {"msg", "收款码使用中"}}));
    // Row 1 is ticked before row 0, yet the request lists id 31 (row 0) before id 32 (row 1), so
    // the ids follow row order and not tick order.
    accounts().tick(1);
    accounts().tick(0);
    const std::size_t before = countOf("getPayMentList");
    EXPECT_EQ(
        sentBy("delPayMentList", [&] { accounts().clickToolbar("delSet", deleteConfirmed()); })
            .dump(),
        R"({"user":"demo","token":"tok-1","data":[{"id":31},{"id":32}]})");
    EXPECT_EQ(currentToast(), "收款码使用中");
    // On a refusal the reload count stays equal to the count taken before, so the list keeps its
    // rows.
    EXPECT_EQ(countOf("getPayMentList"), before);
}

TEST_F(CollectionAccountTest, AccountChecksAtTheirBounds) {
    // Each of the ten characters takes two bytes in code page 936, which gives exactly 20; adding
    // "a" gives the 21 bytes of the next case.
    const std::string ten = "支付宝主账户一二三四";  // 20 bytes in code page 936
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> changes;
        int type;  // the item picked: 0 Alipay, 1 WeChat
        // An empty refusal means the save must go through.
        const char* refusal;
    };
    // The cases run in one form session each, in this order; for an empty code with WeChat picked,
    // the missing-code message comes before any marker check.
    const Case cases[] = {
        {"20-byte name", {{"name", ten}}, 0, ""},
        {"21-byte name", {{"name", ten + "a"}}, 0, "请输入小于20位的账号名称."},
        {"empty name", {{"name", ""}}, 0, "请输入小于20位的账号名称."},
        {"count 99999", {{"count", "99999"}}, 0, ""},
        {"count 100000", {{"count", "100000"}}, 0, "请输入范围在99999以内的次数."},
        // No lower bound on the count nor on the price.
        {"count -1", {{"count", "-1"}}, 0, ""},
        {"count no number", {{"count", "5次"}}, 0, "请输入范围在99999以内的次数."},
        // A number that does not read fails in its field's place, after the name.
        {"empty name and count no number",
         {{"name", ""}, {"count", "5次"}},
         0,
         "请输入小于20位的账号名称."},
        {"price 99999.99", {{"price", "99999.99"}}, 0, ""},
        {"price 100000", {{"price", "100000"}}, 0, "请输入范围在99999.99以内的额度."},
        {"price -0.01", {{"price", "-0.01"}}, 0, ""},
        {"price 0", {{"price", "0"}}, 0, ""},
        {"no code before the type", {{"code", ""}}, 1, "请上传没有设置金额的收款码."},
        {"Alipay without its marker", {{"code", kWechat}}, 0, "请上传正确的支付宝收款码."},
        {"WeChat with an Alipay code", {{"code", kAlipay}}, 1, "请上传正确的微信收款码."},
        {"WeChat", {{"code", kWechat}}, 1, ""},
        {"WeChat marker is wxp, not wx",
         {{"code", "https://wx.tenpay.com/f2f0"}},
         1,
         "请上传正确的微信收款码."},
        {"WeChat marker case counts",
         {{"code", "WXP://f2f0Xa9bQ2lSxKjZ4"}},
         1,
         "请上传正确的微信收款码."},
        {"marker case counts",
         {{"code", "https://QR.ALIPAY.COM/fkx1"}},
         0,
         "请上传正确的支付宝收款码."},
        {"400-byte remarks", {{"remarks", std::string(400, 'r')}}, 0, ""},
        {"401-byte remarks", {{"remarks", std::string(401, 'r')}}, 0, "请输入长度小于400的备注."},
    };
    accounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addAccount(c.changes);
        // The type is picked after filling, so the code check is made against the picked type.
        // Alipay stays at item 0 unless the case picks 1.
        pick("@makeSlistForm:type", c.type);
        if (*c.refusal != '\0') {
            expectNothingSent("addPayMentList", [&] { save("makeSlistForm"); });
            EXPECT_EQ(currentToast(), c.refusal);
            // A refused form stays open, so it is cancelled here and the next case opens a fresh
            // add form.
            click("@makeSlistForm:cancel");
        } else {
            const ojson sent = sentBy("addPayMentList", [&] { save("makeSlistForm"); });
            // The type code is the picked index plus one: item 1 (WeChat) goes out as 2.
            EXPECT_EQ(sent["data"]["type"], c.type + 1);
        }
    }
}

TEST_F(CollectionAccountTest, CodeComesFromAPictureAndTheManualPageIsHandedOver) {
    // The folder and the picture in it are removed when the test ends.
    QTemporaryDir dir;
    const std::string picture = dir.filePath("code.png").toStdString();
    ASSERT_TRUE(qrPicture({kWechat}).save(QString::fromStdString(picture)));
    accounts();
    accounts().clickRow(0, "编辑");
    // The hook ignores the folder, title and filter it is given and always answers with the saved
    // picture.
    setOpenFileDialogHook(
        [picture](const std::string&, std::string_view, std::string_view) { return picture; });
    click("@makeSlistForm:add");
    // The hook is cleared straight after the click so that no later dialog gets answered. The
    // field fills later, when the intake ends, so the check below waits for it.
    setOpenFileDialogHook({});
    ASSERT_TRUE(waitFor([] { return textOf("@makeSlistForm:code") == kWechat; }));
    EXPECT_TRUE(waitIdle());

    // Without the page's address the developer is told so, as with every unset address.
    static std::string opened;
    platform::setShellOpenHook([](const std::string& target) {
        opened = target;
        return true;
    });
    // The toast is cleared so the check that follows sees only what the link click shows.
    dismissToast();
    click("@makeSlistForm:link");
    // With no decode page address nothing is handed to the shell.
    EXPECT_EQ(opened, "");
    EXPECT_EQ(currentToast(), kNoSuchAddressText);
    qrIntakeSettings().manualDecodePageUrl = "https://decode.example/qr";
    click("@makeSlistForm:link");
    EXPECT_EQ(opened, "https://decode.example/qr");
    // The address is copied to the clipboard as well as opened, and the toast says so.
    EXPECT_EQ(platform::clipboardText(), "https://decode.example/qr");
    EXPECT_EQ(currentToast(),
              "已为您自动将二维码解析网址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.");
}

TEST_F(CollectionAccountTest, FixedCodesOfAnAccount) {
    accounts();
    // The fixed-code list asks for row 1's account id (32), starting at page 1 with 10 rows per
    // page.
    const ojson first = m_fixed.sent([&] { accounts().clickRow(1, "固码配置"); });
    EXPECT_EQ(first.dump(), R"({"user":"demo","token":"tok-1","mentid":32,"curr":1,"limit":10})");
    EXPECT_EQ(textOf("@makeSlistFixed:title"), "固码配置 - 微信收款");

    m_fixed.clickRow(1, "编辑");
    EXPECT_EQ(textOf("@makeSlistFixedForm:title"), "编辑固码");
    // As with accounts, 停用 goes out as state 1; the request carries the account id, the code id
    // and the money as a number (1.5).
    EXPECT_EQ(comboText("@makeSlistFixedForm:state"), "停用");
    const std::size_t loads = countOf("getPayCodeList");
    EXPECT_EQ(sentBy("setPayCodeList", [&] { save("makeSlistFixedForm"); }).dump(),
              R"({"user":"demo","token":"tok-1","data":{"mentid":32,"codeid":42,"state":1,)"
              R"("money":1.5,"code":"https://qr.alipay.com/fkx19001hdxxv0s6l1bqd4a",)"
              R"("remarks":""}})");
    // The reload after the save stays on the same account and goes back to page 1.
    const ojson reload = waitForRequest("getPayCodeList", loads + 1);  // the saved code shows
    EXPECT_EQ(reload["mentid"], 32);
    EXPECT_EQ(reload["curr"], 1);

    // Ticking row 0 deletes code id 41, and the account id goes beside the data array rather than
    // inside it.
    m_fixed.tick(0);
    EXPECT_EQ(
        sentBy("delPayCodeList", [&] { m_fixed.clickToolbar("delSet", deleteConfirmed()); }).dump(),
        R"({"user":"demo","token":"tok-1","mentid":32,"data":[{"id":41}]})");
}

TEST_F(CollectionAccountTest, FixedCodeChecksAtTheirBounds) {
    struct Case {
        const char* money;
        const char* code;
        const char* refusal;
    };
    // The money must be above 0 and at most 99999.99; 0.0000001 is refused even though it is
    // positive.
    const Case cases[] = {
        {"0", kAlipay, "请输入正确的二维码金额."},
        {"0.0000001", kAlipay, "请输入正确的二维码金额."},
        {"-1", kAlipay, "请输入正确的二维码金额."},
        {"100000", kAlipay, "请输入正确的二维码金额."},
        {"0.01", "", "请上传没有设置金额的收款码."},
        {"0.01", kAlipay, ""},
        {"99999.99", kAlipay, ""},
        // Not compared with the account's pay type: any code of its own passes.
        {"0.01", kWechat, ""},
        {"0.01", "任意文本", ""},
    };
    accounts();  // the first account is an Alipay account
    // Row 0 has account id 31, which every accepted case below must send.
    m_fixed.sent([&] { accounts().clickRow(0, "固码配置"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.money) + " " + c.code);
        // Each case opens the add form again, so it starts from that form's defaults.
        click("@makeSlistFixed:add");
        fill("makeSlistFixedForm", {{"money", c.money}, {"code", c.code}});
        if (*c.refusal != '\0') {
            expectNothingSent("addPayCodeList", [&] { save("makeSlistFixedForm"); });
            EXPECT_EQ(currentToast(), c.refusal);
        } else {
            const ojson sent = sentBy("addPayCodeList", [&] { save("makeSlistFixedForm"); });
            EXPECT_EQ(sent["data"]["mentid"], 31);
            // A fixed code added without a state pick goes out as state 0.
            EXPECT_EQ(sent["data"]["state"], 0);
        }
    }
}

}  // namespace
}  // namespace kd::testing
