#pragma once
// Registers every page of the console in the page table, in the order of the back-office menu.

namespace kd {

void registerPages();

}  // namespace kd
