#pragma once
// The shop and payment pages: shop categories ("store/class") with the goods window of a
// category, shop orders ("store/order"), collection accounts ("pay/config") with the
// fixed-amount code window of an account, and transfer records ("pay/record"). UI thread only.

#include <string_view>

#include "pages/family/list_view.h"

namespace kd {

ListPage& shopCategoryPage();
ListPage& shopOrderPage();
ListPage& collectionAccountPage();
ListPage& transferRecordPage();

// Opened with {"classId", "name"} of a category.
ListWindow& shopGoodsWindow();
// Opened with {"mentId", "name"} of a collection account.
ListWindow& fixedCodeWindow();

// The lists show these codes by their captions.
inline constexpr CaptionCode kListingState{"上架中", 0, 1};   // listed, delisted
inline constexpr CaptionCode kCollectionState{"正常", 0, 1};  // normal, disabled
inline constexpr CaptionCode kPayType{"支付宝", 1, 2};        // Alipay, WeChat

// The payment-code forms' buttons: "add" fills "code" from a picture of the payment code,
// "link" hands over the page for decoding a picture by hand. The form outlives its openings.
void bindPaymentCodeButtons(const ViewSlot& form);
void handOverManualDecodePage();

}  // namespace kd
