#pragma once
// The card types page ("card/cards") and its twin add/edit form ("cardsSlistForm.xml"): the
// software and its user group, the name, the minutes a key grants (with the time converter),
// points, multi-open count, price and remarks.

#include <string_view>

#include "pages/family/form_window.h"
#include "pages/family/list_view.h"

namespace kd {

ListPage& cardTypePage();
FormWindow& cardTypeForm();

// The add form; the edit form with the row's record ("cardsId", "appId", "appName", "groupId",
// "groupName", "name", "time", "tally", "open", "price", "remarks").
void openCardTypeAddWindow();
void openCardTypeEditWindow(std::string_view recordJson);

}  // namespace kd
