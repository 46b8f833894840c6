// The shop and payment pages: categories with their form and goods window, the goods form,
// orders with the key viewer, collection accounts with their form and fixed-amount codes, and
// transfer records.
#include "pages/shop/shop_pages.h"
#include "tests/tour/tour.h"

namespace kd::tour {
namespace {

// A row button of a list (template id) in row `row`.
void clickRowButton(std::string_view list, int row, int id) {
    // Scrolls the row into view before looking up its template object, so a row below the list's
    // visible edge can be clicked. Unlike the software tour's helper, this one does not wait for
    // replies.
    const kit::Handle listElement = element(list);
    kit::listScrollToRow(listElement, row);
    kit::click(kit::listTemplateObject(listElement, row, id));
}

// The closure captures the string_view, not a copy of the text, so callers pass string literals
// whose storage outlives the step.
std::function<void()> clickOut(std::string_view window) {
    return [window] { click(window); };
}

// Order 70 places these steps after the areas with orders 30, 35 and 50. "shop-goods" and
// "pay-fixed-codes" open their windows from template 103 of row 0 and have no close. The steps
// after each of them work inside that still-open window.
const Area kShopSteps(
    70, {
            {.name = "shop-categories", .show = [] { go("store/class"); }},
            {.name = "shop-category-edit",
             .show = [] { clickRowButton("@classSlist:list", 0, 101); },
             .close = clickOut("@classSlistForm:out")},
            {.name = "shop-category-add",
             .show = [] { click("@classSlist:add"); },
             .close = clickOut("@classSlistForm:out")},
            {.name = "shop-category-delete-question",
             .show = [] { clickRowButton("@classSlist:list", 2, 102); },
             .close = closeLayers},
            {.name = "shop-goods", .show = [] { clickRowButton("@classSlist:list", 0, 103); }},
            {.name = "shop-goods-edit",
             .show = [] { clickRowButton("@classSlistGoods:list", 1, 101); },
             .close = clickOut("@classSlistGoodsForm:out")},
            {.name = "shop-goods-add",
             .show = [] { click("@classSlistGoods:add"); },
             .close =
                 [] {
                     // Closes the goods form first, then the goods window that "shop-goods" left
                     // open, so the next step starts from the category page.
                     click("@classSlistGoodsForm:out");
                     click("@classSlistGoods:out");
                 }},
            {.name = "shop-orders", .show = [] { go("store/order"); }},
            {.name = "shop-order-complete-question",
             .show = [] { clickRowButton("@orderSlist:list", 1, 101); },
             .close = closeLayers},
            {.name = "shop-order-keys",
             .show = [] { clickRowButton("@orderSlist:list", 0, 101); },
             .close = clickOut("@cardSlistData:out")},
            {.name = "pay-accounts", .show = [] { go("pay/config"); }},
            {.name = "pay-account-edit",
             .show = [] { clickRowButton("@makeSlist:list", 0, 101); },
             .close = clickOut("@makeSlistForm:out")},
            {.name = "pay-account-add",
             .show = [] { click("@makeSlist:add"); },
             .close = clickOut("@makeSlistForm:out")},
            {.name = "pay-fixed-codes", .show = [] { clickRowButton("@makeSlist:list", 0, 103); }},
            {.name = "pay-fixed-code-edit",
             .show = [] { clickRowButton("@makeSlistFixed:list", 0, 101); },
             .close = clickOut("@makeSlistFixedForm:out")},
            {.name = "pay-fixed-code-add",
             .show = [] { click("@makeSlistFixed:add"); },
             .close =
                 [] {
                     // Closes the fixed-amount code form first, then the window that
                     // "pay-fixed-codes" left open, before "pay-records" navigates away.
                     click("@makeSlistFixedForm:out");
                     click("@makeSlistFixed:out");
                 }},
            {.name = "pay-records", .show = [] { go("pay/record"); }},
        });

}  // namespace
}  // namespace kd::tour
