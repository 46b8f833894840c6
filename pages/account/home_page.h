#pragma once
// The home page ("home/dev"): the account summary, web-API links, notices, system messages
// and recommendations, and the way to renewal, plan purchase, recharge records and the
// interface documents.

namespace kd {

void showHomePage();
void leaveHomePage();
// Asks for the summary again (also after a plan purchase); its reply only closes the loading
// layer when the page has gone meanwhile.
void loadHomeInfo();

}  // namespace kd
