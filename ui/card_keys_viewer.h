#pragma once
// The card-keys viewer: a read-only window over the body showing a block of keys the service
// returned, with one button that copies the whole block.

#include <string>
#include <string_view>

namespace kd {

void showCardKeysText(std::string_view text);  // closes an open viewer first
void closeCardKeysText();
bool cardKeysTextShown();
std::string cardKeysText();  // the text last shown (what the copy button copies)

}  // namespace kd
