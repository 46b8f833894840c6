/*
 * Shows the batch card-key page: a software combo, a key box and a result box, all in one static
 * view slot shared with cardBatchView. "search" runs queryCardBatch, which checks the typed keys
 * and may rewrite the key box. It then sends the keys with the chosen software and type 0, and
 * puts the reply's text into the result box.
 */
#include "pages/cards/card_batch_page.h"
#include "pages/software/software_combos.h"

#include <string>

#include "pages/cards/card_batch_text.h"
#include "pages/family/reference_combo.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/scroll_bars.h"
#include "ui/toasts.h"

namespace kd {

namespace {

ViewSlot& batchView() {
    static ViewSlot view("cardSlistBatch");
    return view;
}

class CardBatchPage final : public PageView {
public:
    void show() override {
        ViewSlot& view = batchView();
        // If the view cannot be opened, the page stays without handlers or combo items.
        if (!view.open("@back:body")) {
            return;
        }
        for (const char* name : {"cdkey", "result"}) {
            const kit::Handle edit = view.element(name);
            styleScrollBars(edit);
            kit::setAutoWrap(edit, true);
        }
        redrawMainWindow(true);
        view.onClick({"search"}, [](kit::Handle) { queryCardBatch(); });
        chosenSoftware().fill(view);
        redrawMainWindow(false);
    }
    void leave() override {
        // Leaving closes the view only when it is open, so leaving twice does nothing.
        if (batchView().isLive()) {
            batchView().close();
        }
    }
};

}  // namespace

PageView& cardBatchPage() {
    static CardBatchPage page;
    return page;
}

const ViewSlot& cardBatchView() {
    return batchView();
}

void queryCardBatch() {
    const ViewSlot& view = batchView();
    // Nothing happens when the page is not open, so a call from elsewhere cannot send from a
    // closed view.
    if (!view.isLive()) {
        return;
    }
    const std::int64_t software = comboSelectedId(view.element("software"));
    // Id 0 means no software is chosen; a tip is shown and nothing is sent.
    if (software == 0) {
        showTips("请选择软件.");
        return;
    }
    const kit::Handle keys = view.element("cdkey");
    const std::string text = getEditText(keys);
    // Every check comes before the busy test: a bad text is marked even while a request runs.
    const CardBatchCheck check = checkCardBatchText(text);
    if (check.rewrite) {
        setEditText(keys, check.rewritten);
    }
    if (!check.message.empty()) {
        showTips(check.message);
        return;
    }
    JsonDocument request = sessionRequest();
    request.setInt64("data.appid", software);
    request.setInt("data.type", 0);
    addCardBatchKeys(text, request);
    view.send("getAppCardBatch", request, [](ViewReply& reply) {
        // The reply is used only when it succeeded and its data.type is 0, the type the request
        // sent.
        if (!reply.ok || reply.doc.getInt("data.type") != 0) {
            return;
        }
        setEditText(batchView().element("result"), cardBatchResultText(reply.doc));
        showTips(reply.message());
    });
}

}  // namespace kd
