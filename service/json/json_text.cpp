/*
 * Stores a text in the 16 bytes of a JsonText: a short one inline with its size in byte 15, a
 * longer one in a block whose pointer, size and slab offset fill the bytes, with heapTag in byte
 * 15.
 */
#include "service/json/json_node.h"

#include <new>

#include "service/json/json_slab.h"

namespace kd {

char* JsonText::prepare(std::size_t size) {
    if (size <= inlineCapacity) {
        reset();
        m_bytes[15] = static_cast<unsigned char>(size);
        return reinterpret_cast<char*>(m_bytes);
    }
    // Slab offsets are never 0, so offset 0 marks a block from operator new and lets freeHeap pick
    // the matching release.
    std::uint32_t offset = 0;  // 0: from the heap
    char* p = static_cast<char*>(size <= jsonSlabBlockLimit ? jsonSlabAlloc(size, offset)
                                                            : ::operator new(size));
    const auto n = static_cast<std::uint32_t>(size);
    std::memcpy(m_bytes, &p, sizeof p);
    std::memcpy(m_bytes + 8, &n, sizeof n);
    // The offset is kept in three bytes; every offset within a 64 KB slab fits.
    m_bytes[12] = static_cast<unsigned char>(offset);
    m_bytes[13] = static_cast<unsigned char>(offset >> 8);
    m_bytes[14] = static_cast<unsigned char>(offset >> 16);
    m_bytes[15] = heapTag;
    return p;
}

void JsonText::assign(std::string_view text) {
    char* p = prepare(text.size());
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
}

// Only the recorded size changes; the block stays where it is.
void JsonText::shrink(std::size_t size) noexcept {
    if (isHeap()) {
        const auto n = static_cast<std::uint32_t>(size);
        std::memcpy(m_bytes + 8, &n, sizeof n);
    } else {
        m_bytes[15] = static_cast<unsigned char>(size);
    }
}

void JsonText::freeHeap() noexcept {
    const std::uint32_t offset = m_bytes[12] | m_bytes[13] << 8 | m_bytes[14] << 16;
    if (offset) {
        jsonSlabFree(heapPointer(), offset);
    } else {
        ::operator delete(heapPointer());
    }
}

}  // namespace kd
