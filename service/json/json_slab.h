#pragma once

#include <cstddef>
#include <cstdint>

namespace kd {

// Small blocks for nodes and their texts, cut from 64 KB slabs. A slab goes back to the heap
// when every block cut from it has been given back, so a parsed reply costs one allocation per
// slab instead of one per value. Blocks may be given back on any thread. The owner keeps the
// block's offset in its slab (never 0) and hands it back with the block.
constexpr std::size_t jsonSlabBlockLimit = 1024;  // larger blocks come from the heap

void* jsonSlabAlloc(std::size_t size, std::uint32_t& offset);  // size up to the limit
void jsonSlabFree(void* block, std::uint32_t offset) noexcept;
// Settles the blocks given back on this thread, so that emptied slabs go back to the heap.
void jsonSlabFlush() noexcept;

}  // namespace kd
