// A row whose id holds no digits (empty, "abc", a service null) names no record: read as 0 it
// would edit record 0, load "all software" (appid 0) or complete order 0. Every row button and
// "更多" menu that reads a row's id refuses it with "错误的数据id,请刷新后重试." before it opens,
// asks or sends anything; a page whose own rules refuse id 0 with a message of its own says
// that one.

#include <memory>
#include <ostream>
#include <string>

#include "tests/pages/conformance/conformance_fixture.h"

namespace kd::testing {
namespace {

using json = nlohmann::json;

struct RowOpener {
    const char* name;
    const char* list;       // the route of a page or the layout of a list window
    const char* opener;     // "row:<caption>", or "menu:<button>" (the menu must not open)
    const char* form = "";  // a window the opener would open
    std::string_view message = kUnreadableRowText;
};

void PrintTo(const RowOpener& o, std::ostream* out) {
    *out << o.name;
}

const RowOpener kOpeners[] = {
    {"SoftwareEdit", "soft/appList", "row:编辑", "softAppForm"},
    {"SoftwareMenu", "soft/appList", "menu:更多"},
    {"VersionEdit", "softAppVersion", "row:编辑", "softAppVersionForm"},
    {"VariableEdit", "soft/appVarList", "row:编辑", "softAppVariableForm"},
    {"VariableDelete", "soft/appVarList", "row:删除"},
    {"ReferralEdit", "soft/appReferral", "row:编辑", "softAppReferralForm"},
    {"BlacklistEdit", "soft/Black", "row:编辑", "softAppBlacklistForm"},
    {"AlgorithmDownload", "system/inlet/algoApi", "row:下载算法", "", "请求算法不存在."},
    {"CardTypeEdit", "card/cards", "row:编辑", "cardsSlistForm"},
    {"CardKeyLock", "card/card", "row:锁定", "", "错误的卡密."},
    {"CardRecordKeys", "card/cardRecord", "row:查看", "", "错误的卡密记录."},
    {"UserEdit", "user/userSlist", "row:编辑", "userSlistForm"},
    {"UserMenu", "user/userSlist", "menu:更多"},
    {"SingleCodeEdit", "user/cdkeySlist", "row:编辑", "cdkeySlistForm"},
    {"SingleCodeMenu", "user/cdkeySlist", "menu:更多"},
    {"UserGroupEdit", "user/groupSlist", "row:编辑", "userGroupSlistForm"},
    {"UserGroupPermissions", "user/groupSlist", "row:配置权限", "userGroupPower"},
    {"GroupPowerEdit", "userGroupPower", "row:编辑", "userGroupPowerForm"},
    {"AgentEdit", "agentList", "row:编辑", "agentSlistForm"},
    {"AgentMenu", "agentList", "menu:更多"},
    {"AgentSoftwareGrant", "agentSoftApp", "row:授权", "", "错误的软件id."},
    {"AgentSoftwarePrices", "agentSoftApp", "row:配置价格", "agentSoftPrice"},
    {"AgentCardPrice", "agentSoftPrice", "row:编辑", "agentSoftPriceForm"},
    {"AgentPurchaseKeys", "agentSlistRecord", "row:查看", "", "错误的卡密记录."},
    {"AgentCardLock", "agentCardList", "row:锁定", "", "错误的卡密."},
    {"CategoryEdit", "store/class", "row:编辑", "classSlistForm"},
    {"CategoryGoods", "store/class", "row:商品配置", "classSlistGoods"},
    {"GoodsEdit", "classSlistGoods", "row:编辑", "classSlistGoodsForm"},
    {"OrderKeys", "store/order", "row:查看"},
    {"OrderCompletedByHand", "store/order", "row:补单"},
    {"AccountEdit", "pay/config", "row:编辑", "makeSlistForm"},
    {"AccountFixedCodes", "pay/config", "row:固码配置", "makeSlistFixed"},
    {"FixedCodeEdit", "makeSlistFixed", "row:编辑", "makeSlistFixedForm"},
};

class RowIdsTest : public ConformanceFixture, public ::testing::WithParamInterface<RowOpener> {
protected:
    // The list's sample reply with every row's id set to `id`.
    json listWithIds(const std::string& api, const json& id) {
        json reply = sampleReply(api);
        for (json& row : reply["data"]) {
            row["id"] = id;
        }
        return reply;
    }
};

TEST_P(RowIdsTest, ARowIdWithoutDigitsOpensAsksAndSendsNothing) {
    const RowOpener& o = GetParam();
    const RegisteredList* list = registeredList(o.list);
    ASSERT_NE(list, nullptr) << o.list;
    const std::string opener = o.opener;
    const std::string caption = opener.substr(opener.find(':') + 1);
    for (const json& id : {json(""), json("abc"), json(nullptr)}) {
        SCOPED_TRACE(id.dump());
        service().reply(list->view->spec().api, jsonReply(listWithIds(list->view->spec().api, id)));
        showList(o.list);
        ListDriver& driver = *m_driver;
        const std::size_t before = service().requests().size();
        // No answer is queued: a question asked fails the test (strict confirmations).
        int row = 0;
        while (row + 1 < driver.rowCount() && driver.rowButton(row, caption) == 0) {
            ++row;
        }
        driver.clickRow(row, caption);
        settleAll();
        EXPECT_EQ(currentToast(), o.message);
        EXPECT_EQ(moreMenuLayer(), 0);
        EXPECT_EQ(service().requests().size(), before);
        if (*o.form != '\0') {
            EXPECT_EQ(kit::findByName(std::string("@") + o.form + ":main"), 0);
        }
        dismissToast();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRowOpener, RowIdsTest, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<RowOpener>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kd::testing
