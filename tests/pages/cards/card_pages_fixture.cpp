/*
 * Builds the replies the card pages ask for, then sets up and tears down their fixture. The
 * replies are software 5 and 6, agents 71 and 72, and user groups and card types whose ids follow
 * from the requested appid. SetUp records shell opens in openedFiles and puts user data under the
 * test folder. TearDown removes these hooks after the base teardown. addTestPages registers the
 * five card pages and the two recording user lists under "back".
 */
#include "tests/pages/cards/card_pages_fixture.h"

namespace kd::testing {

json softwareList() {
    return {
        {"status", 200},
        {"msg", "ok"},
        {"data", json::array({{{"id", 5}, {"name", "软件五"}}, {{"id", 6}, {"name", "软件六"}}})}};
}
// For base 70 and name "代理", the items are 71 "代理1" and 72 "代理2".
json namedList(int base, const std::string& name) {
    return {{"status", 200},
            {"msg", "ok"},
            {"data", json::array({{{"id", base + 1}, {"name", name + "1"}},
                                  {{"id", base + 2}, {"name", name + "2"}}})}};
}

// Only the id and the lock caption vary, and the cdkey is "KEY" plus the id, so id 0 gives "KEY0".
json cardKeyRow(int id, const std::string& lockCaption) {
    return {{"id", id},
            {"appId", 5},
            {"appName", "软件五"},
            {"bossName", ""},
            {"cdkey", "KEY" + std::to_string(id)},
            {"cardsName", "月卡"},
            {"groupName", "普通"},
            {"time", 43200},
            {"tally", "0.00"},
            {"open", 1},
            {"state", ""},
            {"remarks", ""},
            {"createdTime", ""},
            {"edit", lockCaption},
            {"dele", "删除"}};
}

void CardPagesTest::SetUp() {
    ConsoleTest::SetUp();
    // openedFiles is a function-level static shared by every test, so it is emptied first.
    openedFiles().clear();
    platform::setShellOpenHook([](const std::string& path) {
        openedFiles().push_back(path);
        return true;
    });
    platform::setUserDataFolder((m_dir / "data").string());
    service().reply("getAppGroup", jsonReply(softwareList()));
    service().reply("getAppAgnetGroupInfo", jsonReply(namedList(70, "代理")));
    // User groups and card types of software n: ids n*10+1 and n*10+2.
    service().replyWith("getAppUserGroupInfo", [](const standin::RecordedRequest& r) {
        const int app = r.data.value("appid", 0);
        return jsonReply(namedList(app * 10, "组" + std::to_string(app) + "-"));
    });
    service().replyWith("getAppCardsGroup", [](const standin::RecordedRequest& r) {
        const int app = r.data.value("appid", 0);
        return jsonReply(namedList(app * 10, "卡类" + std::to_string(app) + "-"));
    });
}

void CardPagesTest::TearDown() {
    setOpenFileDialogHook({});
    closeCardKeysText();
    ConsoleTest::TearDown();
    // The shell hook and data folder are reset only after the base teardown has run.
    platform::setShellOpenHook(nullptr);
    platform::setUserDataFolder({});
}

void CardPagesTest::addTestPages() {
    addPage("back", "卡类列表", "card/cards", cardTypePage());
    addPage("back", "卡密列表", "card/card", cardKeyPage());
    addPage("back", "卡密使用记录", "card/cardLog", cardLogPage());
    addPage("back", "卡密添加记录", "card/cardRecord", cardRecordPage());
    addPage("back", "卡密批量操作", "card/cardSlistBatch", cardBatchPage());
    addPage("back", "用户列表", "user/userSlist", m_users);
    addPage("back", "单码列表", "user/cdkeySlist", m_codes);
}

}  // namespace kd::testing
