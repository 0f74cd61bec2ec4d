#pragma once
// Internal to platform/core: per-thread recycling of memory blocks of one size, for the
// engine's own nodes (game objects, transforms). A scene creates and destroys them by the
// thousand; they are larger than what the general allocator recycles quickly, and carved from
// slabs of 64 they lie together, apart from the behaviours, which a frame's passes then walk
// with fewer cache misses. Freed blocks are kept for the next nodes: the memory held is that of
// the most nodes alive at once. Nodes are made and freed on the main thread; a block freed on
// another thread stays with that thread. Under AddressSanitizer the cache is off, so that use
// after free is seen.
#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_BLOCK_CACHE_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_BLOCK_CACHE_OFF 1
#endif

namespace engine::detail {

template <size_t Size>
class BlockCache {
public:
    static_assert(Size >= sizeof(void*));
    // For a class's operator new/delete: blocks of Size from the cache, others (a subclass's)
    // from the general allocator.
    static void* Allocate(size_t size) { return size == Size ? Get() : ::operator new(size); }
    static void Release(void* p, size_t size) {
        if (size == Size)
            Put(p);
        else
            ::operator delete(p);
    }

    static void* Get() {
#ifndef ENGINE_BLOCK_CACHE_OFF
        Cache& c = Local();
        if (!c.head) Refill(c);
        void* p = c.head;
        c.head = *static_cast<void**>(p);
        return p;
#else
        return ::operator new(Size);
#endif
    }

    static void Put(void* p) {
#ifndef ENGINE_BLOCK_CACHE_OFF
        Cache& c = Local();
        *static_cast<void**>(p) = c.head;
        c.head = p;
#else
        ::operator delete(p);
#endif
    }

private:
    static constexpr size_t kSlabBlocks = 64;
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kStride = (Size + kAlign - 1) / kAlign * kAlign;

    // Trivially destructible, so it is usable while statics are torn down at exit.
    struct Cache {
        void* head = nullptr;
    };
    static Cache& Local() {
        thread_local Cache c;
        return c;
    }
    static void Refill(Cache& c) {
        char* slab = static_cast<char*>(::operator new(kSlabBlocks * kStride));
        for (size_t i = kSlabBlocks; i-- > 0;) {
            void* p = slab + i * kStride;
            *static_cast<void**>(p) = c.head;
            c.head = p;
        }
    }
};

}  // namespace engine::detail
