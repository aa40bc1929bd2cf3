#include "render/Memory.h"

#include <cstdlib>
#include <cstring>

// Blocks come from calloc: fresh large blocks arrive zero-filled from the system, and freed ones are
// kept by the allocator for the next picture, which spares the page faults of a new mapping per
// picture (they cost far more than zeroing a reused block).
CMemory::CMemory(int size)
{
    Alloc(size);
}

CMemory::~CMemory()
{
    Free();
}

void* CMemory::Alloc(int size)
{
    return Commit(size, true);
}

void* CMemory::AllocUncleared(int size)
{
    return Commit(size, false);
}

void* CMemory::Commit(int size, bool cleared)
{
    Free();
    if (size <= 0)
        return nullptr;
    void* p = cleared ? std::calloc(static_cast<std::size_t>(size), 1)
                      : std::malloc(static_cast<std::size_t>(size));
    if (!p)
        return nullptr;
    m_ptr = p;
    m_size = size;
    return m_ptr;
}

bool CMemory::Free()
{
    if (!m_ptr)
        return false;
    std::free(m_ptr);
    m_ptr = nullptr;
    m_size = 0;
    return true;
}

void* CMemory::CopyFrom(const CMemory& other)
{
    if (&other == this)
        return m_ptr;
    // Every byte is copied over: clearing them first would be wasted.
    if (!AllocUncleared(other.m_size))
        return nullptr;
    std::memcpy(m_ptr, other.m_ptr, static_cast<std::size_t>(m_size));
    return m_ptr;
}
