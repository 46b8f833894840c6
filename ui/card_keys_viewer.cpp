/*
 * Shows a block of text in a read-only, modal, topmost layout loaded into the main window's body,
 * and tears it down again. g_root tracks the one open layout, and g_text keeps the last text for
 * the copy button. A click on either close button closes the layout; a click on the copy button
 * copies the whole text with a tip.
 */
#include "ui/card_keys_viewer.h"

#include "kit/kit.h"
#include "service/app_settings.h"
#include "ui/copy_text.h"
#include "ui/element_basics.h"
#include "ui/scroll_bars.h"

namespace kd {
namespace {

kit::Handle g_root = 0;
std::string g_text;

void onCardKeysTextClick(kit::EventArgs& args) {
    const kit::Handle b = args.element;
    if (b == elementByName("@cardSlistData:out") || b == elementByName("@cardSlistData:cancel")) {
        closeCardKeysText();
    } else if (b == elementByName("@cardSlistData:oper")) {
        copyWithTips(g_text, "已复制到剪辑版");
    }
}

}  // namespace

void showCardKeysText(std::string_view text) {
    if (kit::isLive(g_root)) {
        closeCardKeysText();
    }
    // The text is stored before anything is loaded, so cardKeysText returns it even when the body
    // or the layout is missing.
    g_text = std::string(text);
    const kit::Handle body = elementByName("@main:body");
    if (body == 0) {
        return;
    }
    g_root = kit::loadLayout(appSettings().viewsDir + "cardSlistData.xml", body);
    if (g_root == 0) {
        return;
    }
    redrawMainWindow(true);
    for (const char* name :
         {"@cardSlistData:out", "@cardSlistData:cancel", "@cardSlistData:oper"}) {
        kit::onEvent(elementByName(name), kit::Event::ButtonClick, onCardKeysTextClick);
    }
    const kit::Handle edit = elementByName("@cardSlistData:cdkey");
    kit::setReadOnly(edit, true);
    styleScrollBars(edit);
    setEditText(edit, g_text);
    kit::setTopmost(g_root, true);
    kit::setKeyButtons(g_root, elementByName("@cardSlistData:oper"),
                       elementByName("@cardSlistData:out"));
    kit::setModal(g_root, true);
    redrawMainWindow();
}

void closeCardKeysText() {
    if (kit::isLive(g_root)) {
        kit::destroy(g_root);
        g_root = 0;
        redrawMainWindow();
    }
}

bool cardKeysTextShown() {
    return kit::isLive(g_root);
}

std::string cardKeysText() {
    return g_text;
}

}  // namespace kd
