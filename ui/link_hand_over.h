#pragma once
// Handing a link to the developer: the link on the clipboard with the info toast (when the
// clipboard took it), and the link in the browser when it is a web address.

#include <string_view>

namespace kd {

inline constexpr std::string_view kLinkHandedOverText =
    "已为您自动将链接地址复制到剪辑板,如未弹出网址,可手动至浏览器中粘贴.";

inline constexpr std::string_view kNoSuchAddressText = "本安装未设置该地址.";

// Anything that is not an http or https address is only copied, never opened.
void handOverLink(std::string_view link, std::string_view toastText = kLinkHandedOverText);
// A link from the installation's settings (download, about, agreement): unset, an info toast
// says the installation has none, so the click never silently does nothing. False then.
bool handOverSettingLink(std::string_view link, std::string_view toastText = kLinkHandedOverText);
// The info toast of an unset link.
void showNoSuchAddress();

}  // namespace kd
