#include "platform/memory/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

struct GlobalMemoryBlock
{
    void* data = nullptr;
    std::size_t size = 0;
    int locks = 0;
};

namespace {

HGLOBAL Allocate(std::size_t size, bool zeroed)
{
    auto* block = new (std::nothrow) GlobalMemoryBlock;
    if (!block)
        return nullptr;
    // An allocation of 0 bytes may return null; keep one byte so a lock of an empty block still succeeds.
    const std::size_t bytes = size ? size : 1;
    block->data = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->size = size;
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
        std::free(h->data);
        delete h;
    }
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t size)
{
    if (!h)
        return GlobalAlloc(size);
    void* data = std::realloc(h->data, size ? size : 1);
    if (!data)
        return nullptr;
    if (size > h->size)
        std::memset(static_cast<char*>(data) + h->size, 0, size - h->size);
    h->data = data;
    h->size = size;
    return h;
}

} // namespace platform
