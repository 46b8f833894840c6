#include "service/json/json_slab.h"

#include <atomic>
#include <new>

namespace kd {

#if defined(__SANITIZE_ADDRESS__)
#define KD_JSON_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KD_JSON_PLAIN_ALLOC 1
#endif
#endif

#ifdef KD_JSON_PLAIN_ALLOC

// Under AddressSanitizer every block is its own allocation, so that misuse is caught.
void* jsonSlabAlloc(std::size_t size, std::uint32_t& offset) {
    offset = 1;
    return ::operator new(size);
}
void jsonSlabFree(void* block, std::uint32_t) noexcept {
    ::operator delete(block);
}
void jsonSlabFlush() noexcept {}

#else

namespace {

constexpr std::size_t slabSize = 65536;
// While a thread cuts from a slab, the slab's count stays this much above its live blocks, so
// that blocks given back meanwhile never free it; the thread settles the count when it leaves.
constexpr std::int64_t cutting = std::int64_t{1} << 40;

struct Slab {
    std::atomic<std::int64_t> live;
    std::uint32_t next;
};

constexpr std::uint32_t headerSize = (sizeof(Slab) + 15) & ~15u;

// The slab this thread cuts from; blocks given back on this thread that wait to be counted off
// their slab in one step (a tree's blocks sit side by side); and a few emptied slabs kept for
// the next tree, since replies are parsed and dropped over and over.
struct ThreadSlabs {
    static constexpr int maxSpares = 4;

    Slab* slab = nullptr;
    std::int64_t cuts = 0;
    Slab* returning = nullptr;
    std::int64_t returned = 0;
    void* spares[maxSpares] = {};
    int spareCount = 0;
    bool closing = false;

    ~ThreadSlabs() {
        closing = true;
        flush();
        leave();
        while (spareCount > 0) {
            ::operator delete(spares[--spareCount]);
        }
    }
    void drop(Slab* owner, std::int64_t count) noexcept {
        if (owner->live.fetch_sub(count, std::memory_order_acq_rel) != count) {
            return;
        }
        owner->~Slab();
        if (!closing && spareCount < maxSpares) {
            spares[spareCount++] = owner;
        } else {
            ::operator delete(static_cast<void*>(owner));
        }
    }
    void leave() noexcept {
        if (slab) {
            Slab* old = slab;
            slab = nullptr;
            drop(old, cutting - cuts);
        }
    }
    void flush() noexcept {
        if (returning) {
            Slab* owner = returning;
            const std::int64_t count = returned;
            returning = nullptr;
            returned = 0;
            drop(owner, count);
        }
    }
    void* cut(std::size_t size, std::uint32_t& offset) {
        // Nodes, lists and texts need no more than pointer alignment.
        const auto rounded = static_cast<std::uint32_t>((size + 7) & ~std::size_t{7});
        if (!slab || slab->next + rounded > slabSize) {
            void* memory = spareCount > 0 ? spares[--spareCount] : ::operator new(slabSize);
            leave();
            slab = new (memory) Slab{{cutting}, headerSize};
            cuts = 0;
        }
        offset = slab->next;
        slab->next += rounded;
        ++cuts;
        return reinterpret_cast<char*>(slab) + offset;
    }
    void giveBack(Slab* owner) noexcept {
        if (owner != returning) {
            flush();
            returning = owner;
        }
        ++returned;
    }
};

thread_local ThreadSlabs t_slabs;

}  // namespace

void* jsonSlabAlloc(std::size_t size, std::uint32_t& offset) {
    return t_slabs.cut(size, offset);
}

void jsonSlabFree(void* block, std::uint32_t offset) noexcept {
    t_slabs.giveBack(reinterpret_cast<Slab*>(static_cast<char*>(block) - offset));
}

void jsonSlabFlush() noexcept {
    t_slabs.flush();
}

#endif

}  // namespace kd
