#pragma once
// The shop and payment pages against the stand-in: the four pages registered, their sample
// rows from the fixtures, drivers for the pages and the two list windows, and short ways to
// fill and save a form.

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pages/shop/shop_pages.h"
#include "tests/pages/console_fixture.h"
#include "ui/layers.h"

namespace kd::testing {

// Payment codes of the two pay types.
inline constexpr const char* kAlipay = "https://qr.alipay.com/fkx17237kcwdbjj3tpyjf6a";
inline constexpr const char* kWechat = "wxp://f2f0Xa9bQ2lSxKjZ4";

class ShopPagesTest : public ConsoleTest {
protected:
    void addTestPages() override;

    // A page shown (its first load handled) when it is not shown yet.
    ListDriver& shown(ListDriver& driver, ListView& page, const char* route) {
        if (!page.isShown()) {
            driver.show(route);
        }
        return driver;
    }
    ListDriver& categories() { return shown(m_categories, shopCategoryPage(), "store/class"); }
    ListDriver& orders() { return shown(m_orders, shopOrderPage(), "store/order"); }
    ListDriver& accounts() { return shown(m_accounts, collectionAccountPage(), "pay/config"); }
    ListDriver& records() { return shown(m_records, transferRecordPage(), "pay/record"); }

    // The sample reply of an API with its first row changed.
    static nlohmann::json sampleWithFirstRow(const std::string& api, const nlohmann::json& changed);

    // Types the texts into the form's edits ("@<form>:<name>"), then presses its save.
    void fill(const std::string& form,
              const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [name, text] : texts) {
            type("@" + form + ":" + name, text);
        }
    }
    void save(const std::string& form) { click("@" + form + ":oper"); }
    // Picks the combo's item at `index` as the user does.
    static void pick(const std::string& path, int index) {
        kit::sendInput(el(path), kit::Event::ComboSelected, index);
    }
    static std::string comboText(const std::string& path) {
        const kit::Handle combo = el(path);
        return kit::comboItemText(combo, kit::comboSelected(combo));
    }

    ListDriver m_categories{*this, shopCategoryPage()};
    ListDriver m_orders{*this, shopOrderPage()};
    ListDriver m_accounts{*this, collectionAccountPage()};
    ListDriver m_records{*this, transferRecordPage()};
    ListDriver m_goods{*this, shopGoodsWindow()};
    ListDriver m_fixed{*this, fixedCodeWindow()};
};

}  // namespace kd::testing
