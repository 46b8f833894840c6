// The form family and the reference combos, on twin add/edit forms of one small layout: the
// request of each mode, the save held off until the loads have come, the checks, a reply after
// closing, two open forms of one layout, and dependent lists that answer late or fail.

#include <string>
#include <vector>

#include "pages/family/form_window.h"
#include "pages/family/reference_combo.h"
#include "tests/pages/console_fixture.h"
#include "tests/pages/family_test_views.h"
#include "ui/combo_helpers.h"

namespace kd::testing {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

int& savedCount() {
    static int count = 0;
    return count;
}

// The "app" combo, filled from the software list behind its fixed item "请选择软件" (id 0). One static
// instance serves every form that names it. A failing list shows a toast, unlike the groups combo
// below.
ReferenceCombo& formSoftware() {
    static ReferenceCombo combo({.element = "app",
                                 .list = ReferenceList::software,
                                 .fixedItems = {{"请选择软件", 0}},
                                 .failure = FailureToast::shown});
    return combo;
}

// The "group" combo, filled per software id from the user-group list behind its fixed item "普通"
// (id 0). Nothing else selects a group in the add twin, so that twin sends groupid 0.
ReferenceCombo& formGroups() {
    static ReferenceCombo combo({.element = "group",
                                 .list = ReferenceList::userGroups,
                                 .fixedItems = {{"普通", 0}},
                                 .storeFresh = true});
    return combo;
}

// Both patternForm and secondForm build from this spec. The order of the fields is the order of
// the members of "data" in the sent request: the add test expects name, price, appid, groupid,
// state, pay, remarks, and edit puts the held id first. "group" has no .from, so only the onLoaded
// fillCombo sets it.
FormSpec patternFormSpec() {
    FormSpec spec;
    spec.layout = "patternForm";
    spec.fields = {
        {.path = "data.id", .kind = FieldKind::held, .from = "id", .modes = {"edit"}},
        {.element = "name",
         .path = "data.name",
         .from = "name",
         .check = bytesBetween(1, 20, "请输入小于20位的名称.")},
        {.element = "price",
         .path = "data.price",
         .kind = FieldKind::twoDecimals,
         .from = "price",
         .check = numberBetween(-99999999.99, 99999999.99, "请输入正确的价格.")},
        {.element = "app", .path = "data.appid", .kind = FieldKind::comboId, .from = "appId"},
        {.element = "group", .path = "data.groupid", .kind = FieldKind::comboId},
        {.element = "state", .path = "data.state", .kind = FieldKind::radioGroup, .from = "state"},
        {.element = "pay", .path = "data.pay", .kind = FieldKind::check, .from = "pay"},
        {.element = "remarks",
         .path = "data.remarks",
         .kind = FieldKind::multiLine,
         .from = "remarks",
         .check = emptyOrBytesBetween(0, 10, "请输入长度小于10的备注.")},
    };
    spec.modes = {
        {.name = "add", .api = "addPattern"},
        {.name = "edit",
         .title = "编辑",
         .operCaption = "修改",
         .api = "setPattern",
         .loads = {{.api = "getPatternInfo",
                    .fields =
                        [](FormWindow& form, JsonDocument& request) {
                            // The load's request gets only the opening's id on top of the session
                            // members. The test expects exactly {"user","token","id":42}.
                            request.setInt64("id", form.opening().getInt64("id"));
                        },
                    .onLoaded =
                        [](FormWindow& form, ViewReply& reply) {
                            // Fills each field from its .from under the "data." prefix, for
                            // example name from data.name. The record's price 12.5 then shows as
                            // "12.50", because the field's kind is twoDecimals.
                            form.fillFrom(reply.doc, "data.");
                            // Lists the groups of the opening's appId. The record's own group
                            // stays as an item even when the list lacks it or fails. With appId 5
                            // and a failing list, the combo ends with 2 items, the fixed one and
                            // group 71, and 71 is selected.
                            form.fillCombo(formGroups(), form.opening().getInt64("appId"),
                                           {.id = reply.doc.getInt64("data.groupId"),
                                            .caption = reply.doc.getText("data.groupName"),
                                            .keepAsItem = true});
                        }}}},
    };
    // Runs on every opening and fills the software combo under key 0. The opening's appId and
    // appName are held as an item, so an empty software list still leaves id 5, "旧软件", selected as
    // the last item.
    spec.onOpened = [](FormWindow& form) {
        form.fillCombo(formSoftware(), 0,
                       {.id = form.opening().getInt64("appId"),
                        .caption = form.opening().getText("appName"),
                        .keepAsItem = true});
    };
    // Runs only after an accepted save. A 500 reply, or a reply that comes after the form closed,
    // leaves the count at 0.
    spec.onSaved = [](FormWindow&, ViewReply&) { ++savedCount(); };
    return spec;
}

// The first of two windows built from one spec.
FormWindow& patternForm() {
    static FormWindow form(patternFormSpec());
    return form;
}

// A second window on the same layout. TwoOpenFormsOfOneLayoutNeverMix checks that its element
// values and request stay apart from patternForm's.
FormWindow& secondForm() {
    static FormWindow form(patternFormSpec());
    return form;
}

// A form on a file named apart from its name table, with members before "user".
FormWindow& twinFileForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "patternForm";
        spec.file = "patternFormTwin";
        spec.fieldsBefore = [](JsonDocument& request) {
            request.setText("api", "patternSet");
            request.setInt("call", 1);
        };
        spec.fields = {{.element = "name", .path = "data.name"}};
        spec.modes = {{.name = "add", .api = "addPattern"}};
        return spec;
    }());
    return form;
}

// Builds a user-group reply with one group whose id is appId*10+1: 7 gives 71 "组7", and 9 gives
// 91. The default record names group 71, so for app 7 the held group and the listed one are the
// same id.
json groupsOf(int appId) {
    return {
        {"status", 200},
        {"appid", appId},
        {"data", json::array({{{"id", appId * 10 + 1}, {"name", "组" + std::to_string(appId)}}})}};
}

// Each test starts with a fresh counter and the three view files. It also gets canned replies for
// the software list, the user groups (computed per request) and the pattern record, and a test may
// override any of them.
class FamilyFormTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        // The counter is static, so without this a save in an earlier test would be counted here.
        savedCount() = 0;
        // A second file with the same name table, told apart by its title.
        std::string twin = kPatternForm;
        const std::string added = "<text name=\"title\" text=\"添加\"/>";
        // The replace needs the exact title element of kPatternForm. If find returns npos,
        // std::string::replace throws std::out_of_range and SetUp fails.
        twin.replace(twin.find(added), added.size(), "<text name=\"title\" text=\"另一份\"/>");
        useViews({{"patternForm.xml", kPatternForm},
                  {"patternFormTwin.xml", twin},
                  {"patternShow.xml", kPatternShow}});
        // Software list with ids 7 and 9. The add test selects 9, and the edit openings use 7.
        service().reply("getAppGroup",
                        jsonReply({{"status", 200},
                                   {"data", json::array({{{"id", 7}, {"name", "软件甲"}},
                                                         {{"id", 9}, {"name", "软件乙"}}})}}));
        // The groups are computed from the request's appid, with 0 when it is absent. That way
        // each app gets its own list, which the late-answer test relies on.
        service().replyWith("getAppUserGroupInfo", [](const standin::RecordedRequest& r) {
            return jsonReply(groupsOf(r.data.value("appid", 0)));
        });
        // Default record for the edit load. The null-text test and the failed-load test replace
        // it.
        service().reply("getPatternInfo", jsonReply({{"status", 200},
                                                     {"data",
                                                      {{"name", "旧名"},
                                                       {"price", 12.5},
                                                       {"state", 1},
                                                       {"pay", 1},
                                                       {"remarks", "r"},
                                                       {"groupId", 71},
                                                       {"groupName", "组7"}}}}));
    }
    // The windows are function-local statics that live across tests. Closing them here keeps one
    // test's open form out of the next.
    void TearDown() override {
        patternForm().close();
        secondForm().close();
        twinFileForm().close();
        ConsoleTest::TearDown();
    }

    static kit::Handle formElement(const FormWindow& form, const char* name) {
        return form.view().element(name);
    }
    // Polls until the form's loads have answered and its save is on.
    bool waitReady(const FormWindow& form) {
        return waitFor([&form] { return form.isReady(); });
    }
};

// The sent request is compared whole: session members first, then "data" in field order.
TEST_F(FamilyFormTest, TheAddTwinSendsItsFieldsInOrder) {
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    EXPECT_EQ(kit::text(formElement(patternForm(), "title")), "添加");
    setEditText(formElement(patternForm(), "name"), "新条目");
    // Full-width digits are read as 12.5.
    setEditText(formElement(patternForm(), "price"), "１２.５");  // full-width digits count
    comboSelectById(formElement(patternForm(), "app"), 9);
    radioCheckById(formElement(patternForm(), "state"), 1);
    kit::click(formElement(patternForm(), "pay"));
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const ojson sent =
        nextRequest("addPattern", [] { kit::click(formElement(patternForm(), "oper")); });
    // remarks goes as "" when left empty, and groupid goes as the fixed item's 0.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"name":"新条目",
        "price":12.5,"appid":9,"groupid":0,"state":1,"pay":1,"remarks":""}})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "添加成功");
    // With the default closeOnSave, an accepted save runs onSaved once and closes the form.
    EXPECT_EQ(savedCount(), 1);
    EXPECT_FALSE(patternForm().isOpen());
}

// The record load is held, so the form's title and caption are set at once while its save is still
// off.
TEST_F(FamilyFormTest, TheEditTwinSavesOnlyOnceItsRecordAndListsHaveCome) {
    hold("getPatternInfo");
    ASSERT_TRUE(patternForm().open("edit", R"({"id":42,"appId":7,"appName":"软件甲"})"));
    EXPECT_EQ(kit::text(formElement(patternForm(), "title")), "编辑");
    EXPECT_EQ(kit::text(formElement(patternForm(), "oper")), "修改");
    ASSERT_TRUE(waitHeld("getPatternInfo"));
    EXPECT_FALSE(kit::isEnabled(formElement(patternForm(), "oper")));
    // Calling save directly is refused as well, not only the disabled button.
    EXPECT_FALSE(patternForm().save());

    release("getPatternInfo");
    ASSERT_TRUE(waitReady(patternForm()));
    EXPECT_TRUE(kit::isEnabled(formElement(patternForm(), "oper")));
    // twoDecimals shows 12.5 as "12.50" but still sends 12.5, as the request below shows.
    EXPECT_EQ(getEditText(formElement(patternForm(), "price")), "12.50");
    EXPECT_EQ(comboSelectedId(formElement(patternForm(), "group")), 71);
    EXPECT_EQ(waitForRequest("getPatternInfo"),
              ojson::parse(R"({"user":"demo","token":"tok-1","id":42})"));

    // A refused save shows the reply's message and keeps the form open, and onSaved does not run.
    service().reply("setPattern", jsonReply({{"status", 500}, {"msg", "名称已存在"}}));
    const ojson sent =
        nextRequest("setPattern", [] { kit::click(formElement(patternForm(), "oper")); });
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"id":42,
        "name":"旧名","price":12.5,"appid":7,"groupid":71,"state":1,"pay":1,"remarks":"r"}})"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "名称已存在");
    EXPECT_TRUE(patternForm().isOpen());
    EXPECT_EQ(savedCount(), 0);
}

TEST_F(FamilyFormTest, AFailedRecordLoadKeepsTheSaveOff) {
    service().reply("getPatternInfo", jsonReply({{"status", 500}, {"msg", "记录不存在"}}));
    ASSERT_TRUE(patternForm().open("edit", R"({"id":42,"appId":7})"));
    ASSERT_TRUE(waitIdle());
    // A zero timeout makes each call a non-blocking check, and waitFor repeats it until the
    // service's workers have finished.
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_EQ(currentToast(), "记录不存在");
    EXPECT_FALSE(patternForm().isReady());
    EXPECT_FALSE(kit::isEnabled(formElement(patternForm(), "oper")));
}

// A null text of the record is an empty field: shown as "null" it would go back as that text.
TEST_F(FamilyFormTest, ANullTextIsAnEmptyFieldAndSavedBackEmpty) {
    // name and remarks come as JSON null.
    service().reply("getPatternInfo", jsonReply({{"status", 200},
                                                 {"data",
                                                  {{"name", nullptr},
                                                   {"price", 1},
                                                   {"state", 1},
                                                   {"remarks", nullptr},
                                                   {"groupId", 71}}}}));
    ASSERT_TRUE(patternForm().open("edit", R"({"id":42,"appId":7})"));
    ASSERT_TRUE(waitReady(patternForm()));
    EXPECT_EQ(getEditText(formElement(patternForm(), "name")), "");
    EXPECT_EQ(getEditText(formElement(patternForm(), "remarks")), "");
    setEditText(formElement(patternForm(), "name"), "新名");
    service().reply("setPattern", jsonReply({{"status", 200}, {"msg", "修改成功"}}));
    const ojson sent =
        nextRequest("setPattern", [] { kit::click(formElement(patternForm(), "oper")); });
    EXPECT_EQ(sent["data"]["name"], "新名");
    EXPECT_EQ(sent["data"]["remarks"], "");
}

// The record's id the form holds must be a plain integer: read leniently "12abc" would save
// over record 12, 1.5 and 1e308 over record 1.
TEST_F(FamilyFormTest, AHeldIdThatIsNoIdRefusesTheSave) {
    // Each value would map to a record if read leniently. dismissToast clears the message so that
    // the next iteration's check cannot pass on the previous one.
    for (const char* id : {R"("12abc")", "1.5", "1e308", "null", R"("")"}) {
        ASSERT_TRUE(patternForm().open("edit", std::string(R"({"appId":7,"id":)") + id + "}"));
        ASSERT_TRUE(waitReady(patternForm())) << id;
        EXPECT_FALSE(patternForm().save()) << id;
        EXPECT_EQ(currentToast(), kUnreadableRowText) << id;
        dismissToast();
    }
    EXPECT_TRUE(requestsOf("setPattern").empty());
}

// The fields are checked in field order, and each case fails exactly one check.
TEST_F(FamilyFormTest, TheFirstFailingCheckIsShownAndNothingSent) {
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    struct Case {
        const char* name;
        const char* price;
        const char* remarks;
        const char* toast;
    };
    // The eleven CJK characters exceed 20 bytes. 100000000 is above the 99999999.99 bound, while
    // 99999999.99 itself passes, so the remarks check is reached: 11 characters against a limit of
    // 10.
    for (const Case& c : {Case{"", "1", "", "请输入小于20位的名称."},
                          Case{"一二三四五六七八九十一", "1", "", "请输入小于20位的名称."},
                          Case{"名", "100000000", "", "请输入正确的价格."},
                          Case{"名", "99999999.99", "12345678901", "请输入长度小于10的备注."}}) {
        setEditText(formElement(patternForm(), "name"), c.name);
        setEditText(formElement(patternForm(), "price"), c.price);
        setEditText(formElement(patternForm(), "remarks"), c.remarks);
        EXPECT_FALSE(patternForm().save()) << c.toast;
        EXPECT_EQ(currentToast(), c.toast);
    }
    EXPECT_TRUE(requestsOf("addPattern").empty());
}

// The save goes out, the form is closed while its reply is held, and then the reply is let
// through.
TEST_F(FamilyFormTest, ASaveReplyAfterTheFormClosedIsDropped) {
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    setEditText(formElement(patternForm(), "name"), "新条目");
    hold("addPattern");
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    kit::click(formElement(patternForm(), "oper"));
    ASSERT_TRUE(waitHeld("addPattern"));
    kit::click(formElement(patternForm(), "out"));
    EXPECT_FALSE(patternForm().isOpen());
    release("addPattern");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    // Neither onSaved nor the reply's toast may show up for the closed form.
    EXPECT_EQ(savedCount(), 0);
    EXPECT_EQ(currentToast(), "");
}

TEST_F(FamilyFormTest, EnterInAFieldSavesAndEscClosesAsTheirButtonsDo) {
    // These are the key codes for Enter and Escape.
    constexpr int enter = 13;
    constexpr int esc = 27;
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    setEditText(formElement(patternForm(), "name"), "新条目");
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    nextRequest("addPattern", [] {
        kit::sendInput(formElement(patternForm(), "name"), kit::Event::KeyDown, enter);
    });
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(savedCount(), 1);
    EXPECT_FALSE(patternForm().isOpen());

    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    kit::sendInput(formElement(patternForm(), "name"), kit::Event::KeyDown, esc);
    EXPECT_FALSE(patternForm().isOpen());
    // Esc closed the form without sending. The only addPattern request is the one from Enter.
    EXPECT_EQ(countOf("addPattern"), 1u);
}

TEST_F(FamilyFormTest, AFormMayLoadAFileOfItsOwnAndPutMembersBeforeUser) {
    ASSERT_TRUE(twinFileForm().open("add"));
    EXPECT_EQ(kit::text(formElement(twinFileForm(), "title")), "另一份");
    setEditText(formElement(twinFileForm(), "name"), "甲");
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const ojson sent =
        nextRequest("addPattern", [] { kit::click(formElement(twinFileForm(), "oper")); });
    EXPECT_EQ(sent.dump(), R"({"api":"patternSet","call":1,"user":"demo","token":"tok-1",)"
                           R"("data":{"name":"甲"}})");
    ASSERT_TRUE(waitIdle());
}

// Two windows of one layout are open at the same time.
TEST_F(FamilyFormTest, TwoOpenFormsOfOneLayoutNeverMix) {
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(secondForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    ASSERT_TRUE(waitReady(secondForm()));
    setEditText(formElement(patternForm(), "name"), "第一");
    setEditText(formElement(secondForm(), "name"), "第二");
    EXPECT_EQ(patternForm().request().getText("data.name"), "第一");
    EXPECT_EQ(secondForm().request().getText("data.name"), "第二");
    // Closing one of them leaves the other open, with its values intact.
    secondForm().close();
    EXPECT_TRUE(patternForm().isOpen());
    EXPECT_EQ(patternForm().request().getText("data.name"), "第一");
}

// The answer for app 7 is held, then app 9 is chosen and answered from the cache. The late answer
// for 7 must not replace the list for 9: 2 items, the fixed one and 91.
TEST_F(FamilyFormTest, AListForAnEarlierChoiceNeverFillsALaterOne) {
    ASSERT_TRUE(patternForm().open("add"));
    ASSERT_TRUE(waitReady(patternForm()));
    hold("getAppUserGroupInfo");
    formGroups().fill(patternForm().view(), 7);
    ASSERT_TRUE(waitHeld("getAppUserGroupInfo"));
    // The later choice is answered at once from the cache; the earlier answer comes after it.
    cachePut("groupid:9", groupsOf(9).dump(), 3600);
    formGroups().fill(patternForm().view(), 9);
    const kit::Handle group = formElement(patternForm(), "group");
    ASSERT_EQ(comboItemCount(group), 2);
    EXPECT_EQ(comboIdAt(group, 1), 91);
    release("getAppUserGroupInfo");
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    ASSERT_EQ(comboItemCount(group), 2);
    EXPECT_EQ(comboIdAt(group, 1), 91);
}

// The software list comes back empty, yet the opening's app stays selected as its own item.
TEST_F(FamilyFormTest, AHeldChoiceStaysWhenItsListLacksItOrFailsSilently) {
    service().reply("getAppGroup", jsonReply({{"status", 200}, {"data", json::array()}}));
    ASSERT_TRUE(patternForm().open("edit", R"({"id":42,"appId":5,"appName":"旧软件"})"));
    ASSERT_TRUE(waitReady(patternForm()));
    const kit::Handle app = formElement(patternForm(), "app");
    EXPECT_EQ(comboSelectedId(app), 5);
    EXPECT_EQ(kit::comboItemText(app, comboItemCount(app) - 1), "旧软件");

    // The user groups fail: the fixed item and the held group, and no toast.
    cacheClear();
    // cacheClear above makes the group list go to the service, which now fails. formGroups shows
    // no failure toast, unlike formSoftware.
    service().reply("getAppUserGroupInfo", jsonReply({{"status", 500}, {"msg", "查询失败"}}));
    ASSERT_TRUE(patternForm().open("edit", R"({"id":42,"appId":5,"appName":"旧软件"})"));
    ASSERT_TRUE(waitReady(patternForm()));
    const kit::Handle group = formElement(patternForm(), "group");
    EXPECT_EQ(comboItemCount(group), 2);
    EXPECT_EQ(comboSelectedId(group), 71);
    EXPECT_EQ(currentToast(), "");
}

// openAfterFetch opens the form only once the fetch answers, and only if its owner slot is still
// open. Closing the owner while the reply is held means the form never opens.
TEST_F(FamilyFormTest, AFetchedFormOpensOnlyForAnOwnerStillOpen) {
    ViewSlot owner("patternForm");
    ASSERT_TRUE(owner.open("@main:body"));
    JsonDocument request = sessionRequest();
    request.setInt("id", 42);
    hold("getPatternInfo");
    patternForm().openAfterFetch(
        owner, "edit", "getPatternInfo", request, {"name"}, [](ViewReply& reply) {
            return R"({"id":42,"appId":7,"name":")" + reply.doc.getText("data.name") + R"("})";
        });
    ASSERT_TRUE(waitHeld("getPatternInfo"));
    owner.close();
    release("getPatternInfo");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return waitForServiceWorkers(std::chrono::milliseconds(0)); }));
    EXPECT_FALSE(patternForm().isOpen());

    // With the owner left open, the same fetch does open the form.
    ASSERT_TRUE(owner.open("@main:body"));
    patternForm().openAfterFetch(
        owner, "edit", "getPatternInfo", request, {"name"}, [](ViewReply& reply) {
            return R"({"id":42,"appId":7,"name":")" + reply.doc.getText("data.name") + R"("})";
        });
    ASSERT_TRUE(waitFor([] { return patternForm().isOpen(); }));
    owner.close();
}

// A form whose save sends a value of its own making, checks in an order of its own and tells a
// refusal apart, on the same layout: "price" read as an integer.
FormWindow& preparedForm() {
    // "price" is read as an integer into data.count. prepare strips the spaces from the name and
    // writes it back, so "a b" goes as "ab". prepare checks the name before the count.
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "patternForm";
        spec.fields = {{.element = "price",
                        .path = "data.count",
                        .kind = FieldKind::integer,
                        .notNumber = "数量过大."},
                       {.element = "name", .path = "data.name"}};
        spec.modes = {{.name = "add", .api = "addPattern"}};
        spec.prepare = [](FormWindow&, JsonDocument& request) -> std::optional<std::string> {
            std::string name = request.getText("data.name");
            std::erase(name, ' ');
            request.setText("data.name", name);
            if (name.empty()) {
                return "请输入名称.";  // checked before the count, whatever the request order
            }
            // 4294967346 is 2^32+50, so wrapped to 32 bits it would read 50 and pass this test.
            // The test expects "数量过大.", which both this check and the field's notNumber say.
            if (request.getInt("data.count") > 100) {
                return "数量过大.";
            }
            return std::nullopt;
        };
        // Only status -401 is taken over and shown in a confirm layer; returning true marks it
        // handled. Any other refusal returns false, and the 500 case below then shows its message
        // as a toast.
        spec.onRefused = [](FormWindow&, ViewReply& reply) {
            if (reply.status != -401) {
                return false;
            }
            confirmLayer(reply.message(), true);
            return true;
        };
        return spec;
    }());
    return form;
}

TEST_F(FamilyFormTest, APreparedSaveSendsItsOwnValuesAndTellsRefusalsApart) {
    ASSERT_TRUE(preparedForm().open("add"));
    ASSERT_TRUE(waitReady(preparedForm()));
    const auto set = [](const char* name, const char* count) {
        setEditText(formElement(preparedForm(), "name"), name);
        setEditText(formElement(preparedForm(), "price"), count);
    };
    set("  ", "101");
    EXPECT_FALSE(preparedForm().save());
    EXPECT_EQ(currentToast(), "请输入名称.");
    // An integer beyond 32 bits is refused, never wrapped into range.
    set("a b", "4294967346");
    EXPECT_FALSE(preparedForm().save());
    EXPECT_EQ(currentToast(), "数量过大.");
    EXPECT_TRUE(requestsOf("addPattern").empty());

    set("a b", "１２");
    service().reply("addPattern", jsonReply({{"status", -401}, {"msg", "请先完成实名认证"}}));
    std::string asked;
    // The hook runs while the layer waits for its answer, so it records the layer's text.
    setConfirmWaitHook([&asked] { asked = kit::text(kit::byName("@layerSure:msg")); });
    setNextConfirmAnswers({notice("请先完成实名认证")});
    const ojson sent = nextRequest("addPattern", [] { preparedForm().save(); });
    // The full-width "１２" goes as 12, and the name has lost its space.
    EXPECT_EQ(sent, ojson::parse(R"({"user":"demo","token":"tok-1","data":{"count":12,
        "name":"ab"}})"));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([&asked] { return !asked.empty(); }));
    setConfirmWaitHook({});
    EXPECT_EQ(asked, "请先完成实名认证");
    EXPECT_NE(currentToast(), "请先完成实名认证");  // in the layer, not as a toast
    EXPECT_TRUE(preparedForm().isOpen());

    service().reply("addPattern", jsonReply({{"status", 500}, {"msg", "名称已存在"}}));
    nextRequest("addPattern", [] { preparedForm().save(); });
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitFor([] { return currentToast() == "名称已存在"; }));
    preparedForm().close();
}

// A form that stays open after its save and tells its closing.
int& closedCount() {
    // Counts onClosed calls of stayingForm and is set to 0 at the start of its test.
    static int count = 0;
    return count;
}

// closeOnSave false keeps the form open after an accepted save. onClosed counts each real closing.
FormWindow& stayingForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "patternForm";
        spec.fields = {{.element = "name", .path = "data.name"}};
        spec.modes = {{.name = "add", .api = "addPattern"}};
        spec.closeOnSave = false;
        spec.onClosed = [](FormWindow&) { ++closedCount(); };
        return spec;
    }());
    return form;
}

TEST_F(FamilyFormTest, AFormMayStayOpenAfterItsSaveAndTellsWhenItCloses) {
    closedCount() = 0;
    ASSERT_TRUE(stayingForm().open("add"));
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "保存成功"}}));
    nextRequest("addPattern", [] { kit::click(formElement(stayingForm(), "oper")); });
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(currentToast(), "保存成功");
    EXPECT_TRUE(stayingForm().isOpen());
    EXPECT_EQ(closedCount(), 0);
    // Reopening an open form closes it first, and onClosed fires.
    ASSERT_TRUE(stayingForm().open("add"));  // a new opening closes the open one
    EXPECT_EQ(closedCount(), 1);
    kit::click(formElement(stayingForm(), "cancel"));
    EXPECT_EQ(closedCount(), 2);
    stayingForm().close();  // closing a closed form tells nothing
    EXPECT_EQ(closedCount(), 2);
}

}  // namespace
}  // namespace kd::testing

namespace kd::testing {
namespace {

// A save asked about first; and a window of the same family that only shows what it fetched.
FormWindow& askingForm() {
    // The save asks its questions only after the field checks pass. askQuestions poses both
    // questions in order, and a "no" to either stops the save.
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "patternForm";
        spec.fields = {{.element = "name",
                        .path = "data.name",
                        .check = bytesBetween(1, 20, "请输入小于20位的名称.")}};
        spec.modes = {{.name = "add", .api = "addPattern"}};
        spec.confirm = [](FormWindow& f, const JsonDocument& request) {
            // The first question embeds the name from the request, for example "确定添加甲?".
            const std::string question = "确定添加" + request.getText("data.name") + "?";
            return askQuestions({question, "请再次确认!!!"}, f.view());
        };
        return spec;
    }());
    return form;
}

// It has no fields and only a "view" mode whose load writes the fetched name straight into its
// element. With nothing to save, save returns false.
FormWindow& showingForm() {
    static FormWindow form([] {
        FormSpec spec;
        spec.layout = "patternShow";
        spec.modes = {
            {.name = "view",
             .title = "详情",
             .loads = {{.api = "getPatternInfo", .onLoaded = [](FormWindow& f, ViewReply& reply) {
                            setEditText(f.view().element("name"), reply.doc.getText("data.name"));
                        }}}}};
        return spec;
    }());
    return form;
}

TEST_F(FamilyFormTest, ASaveAskedAboutGoesOnlyOnceConfirmedAfterItsChecks) {
    ASSERT_TRUE(askingForm().open("add"));
    std::vector<std::string> asked;
    setConfirmWaitHook([&asked] { asked.push_back(kit::text(kit::byName("@layerSure:msg"))); });
    // The name is empty, so the check's toast comes and no question is asked.
    kit::click(formElement(askingForm(), "oper"));  // the check comes first: nothing asked
    EXPECT_EQ(currentToast(), "请输入小于20位的名称.");
    EXPECT_TRUE(asked.empty());

    setEditText(formElement(askingForm(), "name"), "甲");
    // A "no" to the first question, or a "yes" then a "no", refuses the save each time. Nothing is
    // sent.
    for (const std::vector<ConfirmAnswer>& answers :
         {std::vector{no("确定添加甲?")}, std::vector{yes("确定添加甲?"), no("请再次确认!!!")}}) {
        setNextConfirmAnswers(answers);
        EXPECT_FALSE(askingForm().save());
    }
    EXPECT_TRUE(requestsOf("addPattern").empty());
    asked.clear();
    // Both questions answered "yes": they are asked in order, the request goes, and the form
    // closes.
    setNextConfirmAnswers({yes("确定添加甲?"), yes("请再次确认!!!")});
    service().reply("addPattern", jsonReply({{"status", 200}, {"msg", "添加成功"}}));
    const ojson sent = nextRequest("addPattern", [] { askingForm().save(); });
    setConfirmWaitHook({});
    EXPECT_EQ(asked, (std::vector<std::string>{"确定添加甲?", "请再次确认!!!"}));
    EXPECT_EQ(sent["data"]["name"], "甲");
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(askingForm().isOpen());
}

TEST_F(FamilyFormTest, AWindowThatOnlyShowsHasNoSave) {
    ASSERT_TRUE(showingForm().open("view"));
    ASSERT_TRUE(waitReady(showingForm()));
    EXPECT_EQ(kit::text(formElement(showingForm(), "title")), "详情");
    EXPECT_EQ(kit::text(formElement(showingForm(), "name")), "旧名");
    // A view-only window refuses a save, but its cancel button still closes it.
    EXPECT_FALSE(showingForm().save());
    kit::click(formElement(showingForm(), "cancel"));
    EXPECT_FALSE(showingForm().isOpen());
}

}  // namespace
}  // namespace kd::testing
