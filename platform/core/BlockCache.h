#pragma once
// Internal to platform/core: a per-thread cache of freed memory blocks of one size, for the
// engine's own nodes (game objects, transforms). A scene creates and destroys them by the
// thousand; they are larger than what the general allocator recycles quickly, so without the
// cache each one pays its slow path. A thread keeps at most kMaxBlocks; more go back to the
// general allocator. Under AddressSanitizer the cache is off, so that use after free is seen.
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
    static constexpr size_t kMaxBlocks = 1024;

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
        if (c.head) {
            void* p = c.head;
            c.head = *static_cast<void**>(p);
            --c.count;
            return p;
        }
#endif
        return ::operator new(Size);
    }

    static void Put(void* p) {
#ifndef ENGINE_BLOCK_CACHE_OFF
        Cache& c = Local();
        if (c.count < kMaxBlocks) {
            *static_cast<void**>(p) = c.head;
            c.head = p;
            ++c.count;
            return;
        }
#endif
        ::operator delete(p);
    }

private:
    // Trivially destructible, so it is usable while statics are torn down at exit.
    struct Cache {
        void* head = nullptr;
        size_t count = 0;
    };
    static Cache& Local() {
        thread_local Cache c;
        return c;
    }
};

}  // namespace engine::detail
