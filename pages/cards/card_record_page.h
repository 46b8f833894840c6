#pragma once
// The creation records ("card/cardRecord"): the batches of keys the service made for the
// developer's software; a batch's keys in the card-keys viewer; deleting records.

#include "pages/family/list_view.h"

namespace kd {

ListPage& cardRecordPage();

// The list request's "call": a constant that tags this page's reply (no code address).
inline constexpr int kCardRecordCall = 4140;

}  // namespace kd
