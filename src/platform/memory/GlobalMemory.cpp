#include "platform/memory/GlobalMemory.h"

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PV2_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PV2_ADDRESS_SANITIZER 1
#endif
#ifdef PV2_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

struct GlobalMemoryBlock
{
    void* data = nullptr;
    std::size_t size = 0;
    int locks = 0;
    // Bytes mapped for a large block, which is unmapped rather than freed; 0 for the heap.
    std::size_t mapped = 0;
};

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

#ifdef PV2_ADDRESS_SANITIZER
// The sanitizer guards heap blocks; a mapped block gets the same guard on the bytes past its end.
constexpr std::size_t kGuardBytes = 1;
void Guard(void* data, std::size_t bytes, std::size_t mapped)
{
    __asan_poison_memory_region(static_cast<char*>(data) + bytes, mapped - bytes);
}
void Unguard(void* data, std::size_t mapped)
{
    __asan_unpoison_memory_region(data, mapped);
}
#else
constexpr std::size_t kGuardBytes = 0;
void Guard(void*, std::size_t, std::size_t) {}
void Unguard(void*, std::size_t) {}
#endif

// A photo's pixels take tens of megabytes, written once over; in huge pages their first touch faults
// once per 2 MB instead of once per 4 KB, which was most of the time a large picture took to load.
constexpr std::size_t kMapFrom = 4 * kHugePage;

// Zeroed pages aligned to a huge page, or null; mapped receives the length to unmap.
void* MapLarge(std::size_t bytes, std::size_t& mapped)
{
    const std::size_t length = (bytes + kGuardBytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(data, length, MADV_HUGEPAGE);
#endif
    Guard(data, bytes, length);
    mapped = length;
    return data;
}

std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

void Hold(std::size_t bytes)
{
    const std::size_t now = g_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Release(std::size_t bytes)
{
    g_held.fetch_sub(bytes, std::memory_order_relaxed);
}

void FreeData(const GlobalMemoryBlock& block)
{
    if (block.mapped) {
        Unguard(block.data, block.mapped);
        munmap(block.data, block.mapped);
    } else
        std::free(block.data);
}

HGLOBAL Allocate(std::size_t size, bool zeroed)
{
    auto* block = new (std::nothrow) GlobalMemoryBlock;
    if (!block)
        return nullptr;
    // An allocation of 0 bytes may return null; keep one byte so a lock of an empty block still succeeds.
    const std::size_t bytes = size ? size : 1;
    if (bytes >= kMapFrom)
        block->data = MapLarge(bytes, block->mapped);
    if (!block->data)
        block->data = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->size = size;
    Hold(size);
    return block;
}

} // namespace

HGLOBAL GlobalAlloc(std::size_t size)
{
    return Allocate(size, true);
}

HGLOBAL GlobalAllocUnset(std::size_t size)
{
    return Allocate(size, false);
}

std::size_t GlobalSize(HGLOBAL h)
{
    return h ? h->size : 0;
}

void* GlobalLock(HGLOBAL h)
{
    if (!h)
        return nullptr;
    ++h->locks;
    return h->data;
}

bool GlobalUnlock(HGLOBAL h)
{
    if (!h || h->locks == 0)
        return false;
    --h->locks;
    return h->locks > 0;
}

int GlobalLockCount(HGLOBAL h)
{
    return h ? h->locks : 0;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    if (h) {
        Release(h->size);
        FreeData(*h);
        delete h;
    }
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t size)
{
    if (!h)
        return GlobalAlloc(size);
    if (h->mapped || size >= kMapFrom) {
        GlobalMemoryBlock* moved = GlobalAlloc(size);
        if (!moved)
            return nullptr;
        std::memcpy(moved->data, h->data, std::min(size, h->size));
        Release(h->size);
        FreeData(*h);
        h->data = moved->data;
        h->size = size;
        h->mapped = moved->mapped;
        delete moved;
        return h;
    }
    void* data = std::realloc(h->data, size ? size : 1);
    if (!data)
        return nullptr;
    if (size > h->size)
        std::memset(static_cast<char*>(data) + h->size, 0, size - h->size);
    Hold(size);
    Release(h->size);
    h->data = data;
    h->size = size;
    return h;
}

std::size_t GlobalBytesHeld()
{
    return g_held.load(std::memory_order_relaxed);
}

std::size_t GlobalPeakBytes()
{
    return g_peak.load(std::memory_order_relaxed);
}

void ResetGlobalPeak()
{
    g_peak.store(g_held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace platform
