#pragma once
// The pager under every paged list: previous and next, seven page buttons with "..." gaps, a
// page-number box with a go button, the total and the page-size combo (layout
// "layerPaging.xml"). It sends nothing: the list page asks it which page a click wants and how
// many rows a page holds, and hands it every list reply.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace kd {

class JsonDocument;

// The captions of the shown page buttons for `pageCount` pages with `current` shown, in
// button order (empty for no pages; at most seven, "..." marks a gap).
std::vector<std::string> pagerButtonTexts(int pageCount, int current);

class PagerBar final {
public:
    using ClickHandler = std::function<void(kit::Handle element)>;
    using SizeHandler = std::function<void(int index)>;

    // Builds the bar inside `parent` (again on every build of the page; the numbers of the
    // last visit are kept until the next setData). defaultRows 0: the first page size (10).
    void create(kit::Handle parent, ClickHandler onClick, SizeHandler onSizeChanged,
                int defaultRows = 0);

    bool prevPage(int& page) const;
    bool nextPage(int& page) const;
    // The typed page (or `page` when given), clamped to 1..pageCount; a clamped value is
    // written back into the page box. Always true.
    bool jumpPage(int& page, std::optional<int> wanted = std::nullopt);
    int pageSize() const;              // rows per page for the next request
    int pageToLoad(bool reset) const;  // 1 on reset, else the current page when in range

    void setData(int total, int rows, int page);
    // setData from the reply's "count", "limit" and "curr" (missing keys read as 0).
    void setDataFromReply(const JsonDocument& reply);
    void render();

    bool isPrevButton(kit::Handle element) const { return element != 0 && element == m_prev; }
    bool isNextButton(kit::Handle element) const { return element != 0 && element == m_next; }
    bool isGoButton(kit::Handle element) const { return element != 0 && element == m_go; }
    // True with the button's page number for a page button that shows a number.
    bool pageButtonNumber(kit::Handle element, int& page) const;

    // Dispatches one pager click as every list page does; true with the page to load.
    bool pageForClick(kit::Handle element, int& page);

    kit::Handle root() const { return m_root; }
    kit::Handle pageEdit() const { return m_pageEdit; }
    kit::Handle sizeCombo() const { return m_sizeCombo; }
    kit::Handle totalText() const { return m_totalText; }
    const std::array<kit::Handle, 7>& pageButtons() const { return m_pageButtons; }
    kit::Handle prevButton() const { return m_prev; }
    kit::Handle nextButton() const { return m_next; }
    kit::Handle goButton() const { return m_go; }
    int totalRows() const { return m_totalRows; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

private:
    kit::Handle m_root = 0;
    kit::Handle m_prev = 0;
    std::array<kit::Handle, 7> m_pageButtons{};
    kit::Handle m_next = 0;
    kit::Handle m_pageEdit = 0;
    kit::Handle m_go = 0;
    kit::Handle m_totalText = 0;
    kit::Handle m_sizeCombo = 0;
    int m_totalRows = 0;
    int m_rowsPerPage = 0;
    int m_pageCount = 0;
    int m_currentPage = 0;
};

}  // namespace kd
