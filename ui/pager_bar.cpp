/*
 * Drives the paging bar under a list. The bar is a loaded layout of previous, seven page, next and
 * go buttons, plus a page edit, a total text and a rows-per-page combo, all found by child id.
 * create wires every button to one click handler, and pageForClick turns a clicked element into a
 * wanted page. setData, or setDataFromReply, takes the loaded page's numbers, derives the page
 * count and calls render. render labels up to seven buttons from pagerButtonTexts, checks the
 * current page's button and writes the total.
 */
#include "ui/pager_bar.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "service/app_settings.h"
#include "service/json/json_document.h"
#include "ui/combo_helpers.h"
#include "ui/element_basics.h"
#include "ui/row_data.h"

namespace kd {

namespace {

// Offered in the combo; each entry's id is its row count, which pageSize reads back.
constexpr int kPageSizes[] = {10, 20, 30, 40, 50};

int leadingInt(std::string_view text) {
    const std::int64_t v = leadingInt64(text);
    // Clamps rather than truncates, so a huge typed page number still counts as beyond the last
    // page.
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

}  // namespace

std::vector<std::string> pagerButtonTexts(int pageCount, int current) {
    std::vector<std::string> texts;
    if (pageCount <= 0) {
        return texts;
    }
    const auto num = [](int n) { return std::to_string(n); };
    // Up to 7 pages fit the seven buttons outright; more pages always give exactly seven labels
    // with "..." gaps.
    if (pageCount <= 7) {
        for (int i = 1; i <= pageCount; ++i) {
            texts.push_back(num(i));
        }
        return texts;
    }
    const int n = pageCount;
    const int c = current;
    // Examples with 20 pages: page 3 gives 1 2 3 4 5 ... 20, and page 10 gives 1 ... 9 10 11 ...
    // 20. Page 17, where 17 + 3 is not below 20, gives 1 ... 16 17 18 19 20.
    if (c <= 4) {
        texts = {"1", "2", "3", "4", "5", "...", num(n)};
    } else if (c + 3 < n) {
        texts = {"1", "...", num(c - 1), num(c), num(c + 1), "...", num(n)};
    } else {
        texts = {"1", "...", num(n - 4), num(n - 3), num(n - 2), num(n - 1), num(n)};
    }
    return texts;
}

void PagerBar::create(kit::Handle parent, ClickHandler onClick, SizeHandler onSizeChanged,
                      int defaultRows) {
    if (parent == 0) {
        return;
    }
    m_root = kit::loadLayout(appSettings().viewsDir + "layerPaging.xml", parent);
    if (m_root == 0) {
        return;
    }
    // Ids: 1 is previous, 2 to 8 are the page buttons, 9 is next, and 10 is the box holding 101
    // page edit, 102 go, 103 total and 104 combo. A missing previous button, box or combo stops
    // setup there, before any handler is bound or render runs.
    m_prev = kit::childById(m_root, 1);
    if (!kit::isLive(m_prev)) {
        return;
    }
    for (int i = 0; i < 7; ++i) {
        m_pageButtons[static_cast<std::size_t>(i)] = kit::childById(m_root, 2 + i);
    }
    m_next = kit::childById(m_root, 9);
    const kit::Handle box = kit::childById(m_root, 10);
    if (!kit::isLive(box)) {
        return;
    }
    m_pageEdit = kit::childById(box, 101);
    m_go = kit::childById(box, 102);
    m_totalText = kit::childById(box, 103);
    m_sizeCombo = kit::childById(box, 104);
    if (!kit::isLive(m_sizeCombo)) {
        return;
    }
    for (const int size : kPageSizes) {
        // Each item's text is the count followed by a fixed suffix, and its id is the count.
        comboAddItem(m_sizeCombo, std::to_string(size) + "条/页", size);
    }
    if (defaultRows > 0) {
        comboSelectById(m_sizeCombo, defaultRows);
    }
    if (onClick) {
        // One handler serves previous, next, go and every page button; pageForClick tells them
        // apart.
        const auto click = [onClick](kit::EventArgs& e) { onClick(e.element); };
        std::vector<kit::Handle> buttons{m_prev, m_next, m_go};
        buttons.insert(buttons.end(), m_pageButtons.begin(), m_pageButtons.end());
        for (const kit::Handle b : buttons) {
            if (kit::isLive(b)) {
                kit::onEvent(b, kit::Event::ButtonClick, click);
            }
        }
    }
    if (onSizeChanged) {
        registerComboSelectHandler(m_sizeCombo, std::move(onSizeChanged));
    }
    render();
}

bool PagerBar::prevPage(int& page) const {
    // At the first page, or before any data, the result is false and page is left untouched.
    if (m_currentPage - 1 >= 1) {
        page = m_currentPage - 1;
        return true;
    }
    return false;
}

bool PagerBar::nextPage(int& page) const {
    if (m_currentPage + 1 <= m_pageCount) {
        page = m_currentPage + 1;
        return true;
    }
    return false;
}

bool PagerBar::jumpPage(int& page, std::optional<int> wanted) {
    const int asked = wanted ? *wanted : leadingInt(getEditText(m_pageEdit));
    bool writeBack = false;
    // Always yields a page: below 1 gives 1, and beyond the last gives the last page, or 1 when
    // there are no pages. Both corrections write the number back into the edit. Example: with 5
    // pages, typing 9 gives 5.
    if (asked <= 0) {
        page = 1;
        writeBack = true;
    } else if (asked <= m_pageCount) {
        page = asked;
    } else {
        page = m_pageCount <= 0 ? 1 : m_pageCount;
        writeBack = true;
    }
    if (writeBack) {
        setEditText(m_pageEdit, std::to_string(page));
    }
    return true;
}

int PagerBar::pageSize() const {
    if (!kit::isLive(m_sizeCombo)) {
        return 10;
    }
    return static_cast<int>(comboSelectedId(m_sizeCombo));
}

int PagerBar::pageToLoad(bool reset) const {
    if (reset) {
        return 1;
    }
    // A current page past the count, such as after fewer rows arrive, falls back to 1.
    if (m_currentPage >= 1 && m_currentPage <= m_pageCount) {
        return m_currentPage;
    }
    return 1;
}

void PagerBar::setData(int total, int rows, int page) {
    // A page below 1 (a reply without "curr", or a negative one) is shown as page 1.
    m_currentPage = page < 1 ? 1 : page;
    m_totalRows = total < 0 ? 0 : total;
    m_rowsPerPage = rows <= 0 ? 10 : rows;
    // Rounds up: 45 rows at 20 per page give 2 + 1 = 3 pages, and 0 rows give 0 pages.
    m_pageCount = m_totalRows / m_rowsPerPage + (m_totalRows % m_rowsPerPage != 0 ? 1 : 0);
    if (kit::isLive(m_sizeCombo)) {
        comboSelectById(m_sizeCombo, m_rowsPerPage);
    }
    render();
}

namespace {

// A reply's number as the pager holds it: beyond an int it is clamped, never wrapped.
int clampedInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void PagerBar::setDataFromReply(const JsonDocument& reply) {
    setData(clampedInt(reply.getInt64("count")), clampedInt(reply.getInt64("limit")),
            clampedInt(reply.getInt64("curr")));
}

void PagerBar::render() {
    const int n = m_pageCount;
    const int c = m_currentPage;
    if (kit::isLive(m_prev)) {
        // With 0 pages both previous and next are disabled, since c is at least 1.
        kit::enable(m_prev, 1 < c && c <= n);
    }
    if (kit::isLive(m_next)) {
        kit::enable(m_next, c < n);
    }
    // All seven buttons are hidden first, so a shorter label list leaves no earlier labels
    // showing.
    for (const kit::Handle b : m_pageButtons) {
        showElement(b, false);
    }
    const std::vector<std::string> texts = pagerButtonTexts(n, c);
    for (std::size_t i = 0; i < texts.size() && i < m_pageButtons.size(); ++i) {
        const kit::Handle b = m_pageButtons[i];
        if (kit::isLive(b)) {
            kit::setText(b, texts[i]);
            showElement(b, true);
        }
    }
    // The checked look is the current page's: the style sheet gives the page buttons (class
    // "page") RGB(60, 60, 60) text, white on the checked one.
    bool marked = false;
    for (const kit::Handle b : m_pageButtons) {
        if (!kit::isLive(b)) {
            continue;
        }
        kit::setChecked(b, false);
    }
    // Hidden buttons take part with the text they last had, as the bar always did.
    for (const kit::Handle b : m_pageButtons) {
        // Only the first button whose text starts with the current page number is checked.
        if (!kit::isLive(b) || marked) {
            continue;
        }
        if (leadingInt(kit::text(b)) == c) {
            kit::setChecked(b, true);
            marked = true;
        }
    }
    if (kit::isLive(m_totalText)) {
        kit::setText(m_totalText, std::to_string(m_totalRows));
    }
    if (kit::isLive(m_root)) {
        kit::adjustLayout(m_root);
        kit::redraw(m_root);
    }
}

bool PagerBar::pageButtonNumber(kit::Handle element, int& page) const {
    if (element == 0) {
        return false;
    }
    for (const kit::Handle b : m_pageButtons) {
        if (b == element) {
            const int n = leadingInt(kit::isLive(b) ? kit::text(b) : std::string());
            // A label whose leading number reads as 0 gives no page.
            if (n == 0) {
                return false;
            }
            page = n;
            return true;
        }
    }
    return false;
}

bool PagerBar::pageForClick(kit::Handle element, int& page) {
    // Tested in order: previous, next, go, then the page buttons.
    if (isPrevButton(element)) {
        return prevPage(page);
    }
    if (isNextButton(element)) {
        return nextPage(page);
    }
    if (isGoButton(element)) {
        return jumpPage(page);
    }
    return pageButtonNumber(element, page);
}

}  // namespace kd
