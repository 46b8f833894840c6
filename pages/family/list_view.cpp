#include "pages/list_page.h"

#include <utility>

#include "app/reply_status.h"
#include "service/api_call.h"
#include "service/app_settings.h"
#include "service/reference_cache.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/layers.h"
#include "ui/list_kit.h"
#include "ui/row_data.h"
#include "ui/toasts.h"

namespace kd {

JsonDocument sessionRequest() {
    JsonDocument request;
    request.newDocument();
    request.setText("user", session().userName);
    request.setText(appSettings().tokenKey, session().token);
    return request;
}

std::string ViewReply::message() const {
    return doc.getText(appSettings().messageKey);
}

bool ViewSlot::open(std::string_view parentPath, bool quietly) {
    if (isLive()) {
        close(false);
    }
    m_root = 0;
    const kit::Handle parent = elementByName(parentPath);
    if (quietly) {
        if (parent == 0) {
            return false;
        }
        m_root = kit::loadLayout(appSettings().viewsDir + m_layout + ".xml", parent);
        return m_root != 0;
    }
    kit::Handle root = 0;
    if (!loadView(parent, root, m_layout + ".xml")) {
        return false;
    }
    m_root = root;
    return true;
}

void ViewSlot::close(bool relayout) {
    if (isLive()) {
        kit::destroy(m_root);
        redrawMainWindow(relayout);
    }
    m_root = 0;
}

bool ViewSlot::isLive() const {
    return m_root != 0 && kit::isLive(m_root);
}

kit::Handle ViewSlot::element(std::string_view name) const {
    std::string path = "@" + m_layout + ":";
    path += name;
    return elementByName(path);
}

std::string ViewSlot::text(std::string_view name) const {
    return kit::text(element(name));
}

void ViewSlot::setText(std::string_view name, std::string_view text) const {
    const kit::Handle h = element(name);
    if (h != 0) {
        kit::setText(h, text);
    }
}

void ViewSlot::onClick(std::initializer_list<std::string_view> names,
                       const std::function<void(kit::Handle)>& handler) const {
    for (std::string_view name : names) {
        const kit::Handle h = element(name);
        if (h != 0) {
            kit::onEvent(h, kit::Event::ButtonClick, [handler, h](kit::EventArgs&) { handler(h); });
        }
    }
}

bool ViewSlot::send(std::string_view api, const JsonDocument& request, ViewReplyRoutine then,
                    Loading loading) const {
    if (loading == Loading::shown && showLoading()) {
        return false;
    }
    // The reply belongs to the view that asked: the same root, still live.
    const kit::Handle asker = m_root;
    callApi(std::string(api), request.toJson(),
            [this, asker, loading, then = std::move(then)](std::string replyText) {
                if (loading == Loading::shown) {
                    closeLoading();
                }
                if (asker == 0 || asker != m_root || !kit::isLive(asker)) {
                    return;
                }
                ViewReply reply;
                if (!reply.doc.parse(replyText)) {
                    showTips(kNetworkFailedText);
                    return;
                }
                reply.status = reply.doc.getInt(appSettings().statusKey);
                reply.ok = checkReplyStatus(reply.status);
                then(reply);
            });
    return true;
}

ListPage::ListPage(ListPageSpec spec) : m_spec(std::move(spec)), m_view(m_spec.layout) {}

kit::Handle ListPage::list() const {
    return m_view.element("list");
}

void ListPage::show() {
    if (m_view.isLive()) {
        kit::callOnUiThread([this]() -> std::intptr_t {
            leave();
            return 0;
        });
    }
    if (!m_view.open("@back:body")) {
        return;
    }
    m_pager.create(
        m_view.element("body"),
        [this](kit::Handle element) {
            int page = 0;
            if (m_pager.pageForClick(element, page)) {
                load(page);
            }
        },
        [this](int) { load(0); }, m_spec.defaultPageSize);

    const kit::Handle listElement = list();
    kit::setProperty(listElement, "映射表", m_spec.layout);
    kit::setProperty(listElement, "信息列", m_spec.infoColumns);
    kit::setProperty(listElement, "复制列", m_spec.copyColumns);
    RowButtonRoutine rowRoutine;
    if (!m_spec.eventColumns.empty()) {
        kit::setProperty(listElement, "事件列", m_spec.eventColumns);
        rowRoutine = [this](kit::Handle, kit::Handle button, int row, const std::string& caption) {
            if (m_spec.onRowButton) {
                m_spec.onRowButton(button, row, caption);
            }
        };
    }
    setupList(listElement, appSettings().viewsDir + m_spec.layout + "Temp.xml", 0,
              std::move(rowRoutine));
    redrawMainWindow(true);

    for (const auto& names : {m_spec.reloadButtons, m_spec.toolbar}) {
        for (const std::string& name : names) {
            const kit::Handle h = m_view.element(name);
            if (h != 0) {
                kit::onEvent(h, kit::Event::ButtonClick,
                             [this, h](kit::EventArgs&) { onToolbarClick(h); });
            }
        }
    }
    if (m_spec.onBuilt) {
        m_spec.onBuilt();
    }
    load(0);
    redrawMainWindow(false);
}

void ListPage::leave() {
    m_view.close(true);
}

void ListPage::load(int page) {
    JsonDocument request = sessionRequest();
    if (m_spec.filterFields) {
        m_spec.filterFields(request);
    }
    request.setInt("curr", page == 0 ? 1 : page);
    request.setInt("limit", m_pager.pageSize());
    m_view.send(m_spec.api, request, [this](ViewReply& reply) { onListReply(reply); });
}

void ListPage::onListReply(ViewReply& reply) {
    if (reply.ok) {
        fillList(list(), reply.doc);
    } else {
        showTips(reply.message());
        if (!m_view.isLive()) {
            return;  // 1001 has left the page
        }
        clearList(list());
    }
    m_pager.setDataFromReply(reply.doc);
    kit::redraw(m_view.root());
}

void ListPage::onToolbarClick(kit::Handle element) {
    for (const std::string& name : m_spec.reloadButtons) {
        if (m_view.element(name) == element) {
            load(0);
            return;
        }
    }
    if (m_spec.onToolbar) {
        m_spec.onToolbar(element);
    }
}

std::string ListPage::cell(kit::Handle elementInRow, int column) const {
    return rowCellText(list(), elementInRow, column);
}

bool ListPage::sendAction(std::string_view api, const JsonDocument& request) {
    return m_view.send(api, request, [this](ViewReply& reply) {
        if (reply.ok) {
            load(0);
        }
        showTips(reply.message());
    });
}

void ListPage::rowAction(std::string_view api, std::string_view fieldSpec, kit::Handle rowElement,
                         std::string_view firstQuestion, std::string_view secondQuestion) {
    JsonDocument request = sessionRequest();
    const int rows = rowElement != 0 ? addRowToData(list(), rowElement, fieldSpec, request)
                                     : addCheckedRowsToData(list(), fieldSpec, request);
    if (rows == 0) {
        showTips("请选择数据.");
        return;
    }
    if (!confirmLayer(firstQuestion) || !confirmLayer(secondQuestion)) {
        return;
    }
    sendAction(api, request);
}

bool ListPage::submitForm(ViewSlot& window, std::string_view api, const JsonDocument& request) {
    return window.send(api, request, [this, &window](ViewReply& reply) {
        if (!reply.ok) {
            showTips(reply.message());
            return;
        }
        load(0);
        showTips(reply.message());
        window.close(false);
    });
}

void ListPage::fillSoftwareCombo(std::string_view comboName, std::string_view firstCaption,
                                 bool storeFresh) {
    const kit::Handle combo = m_view.element(comboName);
    comboAddItem(combo, firstCaption, 0);
    const kit::Handle asker = m_view.root();
    // With a cached list this runs before loadAppGroup returns.
    loadAppGroup([this, asker, combo, storeFresh](std::string replyText) {
        if (asker == 0 || asker != m_view.root() || !kit::isLive(combo)) {
            return;
        }
        JsonDocument reply;
        if (!reply.parse(replyText)) {
            showTips(kNetworkFailedText);
            return;
        }
        if (!checkReplyStatus(reply.getInt(appSettings().statusKey))) {
            showTips(reply.getText(appSettings().messageKey));
            return;
        }
        if (storeFresh && reply.getInt("cache") == 0) {
            cachePut(kAppGroupKey, reply.toJson(), kReferenceCacheSeconds);
        }
        const int count = reply.count("data");
        for (int i = 0; i < count; ++i) {
            const std::string item = "data[" + std::to_string(i) + "].";
            comboAddItem(combo, reply.getText(item + "name"), reply.getInt64(item + "id"));
        }
    });
}

}  // namespace kd
