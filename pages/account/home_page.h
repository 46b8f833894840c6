#pragma once
// The home page ("home/dev"): the account summary, web-API links, notices, system messages
// and recommendations, and the way to renewal, plan purchase, recharge records and the
// interface documents.

#include "app/page_table.h"

namespace kd {

class HomePage final : public PageView {
public:
    void show() override;
    void leave() override;
};
HomePage& homePage();

// Asks for the summary again (also after a plan purchase); its reply only closes the loading
// layer when the page has gone meanwhile. While another request holds the loading layer, it is
// asked once that has ended.
void loadHomeInfo();

}  // namespace kd
