/*
 * Registers the four shop and payment pages under their routes. Builds a sample reply from an
 * API's JSON file with chosen cells of its first data row overwritten.
 */
#include "tests/pages/shop/shop_fixture.h"

namespace kd::testing {

void ShopPagesTest::addTestPages() {
    addPage("back", "分类列表", "store/class", shopCategoryPage());
    addPage("back", "订单列表", "store/order", shopOrderPage());
    addPage("back", "收款配置", "pay/config", collectionAccountPage());
    addPage("back", "转账记录", "pay/record", transferRecordPage());
}

nlohmann::json ShopPagesTest::sampleWithFirstRow(const std::string& api,
                                                 const nlohmann::json& changed) {
    nlohmann::json reply =
        nlohmann::json::parse(fileText(sourceDir() + "/tests/standin/fixtures/" + api + ".json"));
    // update() replaces only the keys present in changed, so the row's other cells keep their file
    // values.
    reply["data"][0].update(changed);
    return reply;
}

}  // namespace kd::testing
