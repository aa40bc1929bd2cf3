#pragma once

#include <cstddef>

// Movable global memory blocks: the handle-based image and buffer memory that the drawing and image
// code passes around. A handle is owned by whoever holds it; ownership moves explicitly (release()).
namespace platform {

struct GlobalMemoryBlock;
using HGLOBAL = GlobalMemoryBlock*;

// Allocates a zero-initialised block; nullptr when the memory cannot be had.
HGLOBAL GlobalAlloc(std::size_t size);
// Allocates a block whose bytes are left unset, for one that is written whole at once: zeroing a large
// image first costs as much as writing it.
HGLOBAL GlobalAllocUnset(std::size_t size);
// Size in bytes; 0 for a null handle.
std::size_t GlobalSize(HGLOBAL h);
// The block's bytes; nullptr for a null handle. Locks nest and must be matched by GlobalUnlock.
void* GlobalLock(HGLOBAL h);
// True while the block is still locked after this unlock.
bool GlobalUnlock(HGLOBAL h);
// Lock count, for tests and assertions.
int GlobalLockCount(HGLOBAL h);
// Frees the block (a null handle is ignored); returns nullptr like the system call on success.
HGLOBAL GlobalFree(HGLOBAL h);
// Grows or shrinks the block, keeping its bytes and zeroing new ones; nullptr on failure (h stays valid).
HGLOBAL GlobalReAlloc(HGLOBAL h, std::size_t size);
// The bytes held in blocks now, and the most held at once since the last ResetGlobalPeak: for tests that
// bound what a piece of work holds.
std::size_t GlobalBytesHeld();
std::size_t GlobalPeakBytes();
void ResetGlobalPeak();

// Sole owner of a handle.
class GlobalBlock
{
public:
    GlobalBlock() = default;
    explicit GlobalBlock(HGLOBAL h) : m_handle(h) {}
    ~GlobalBlock() { GlobalFree(m_handle); }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    GlobalBlock(GlobalBlock&& other) noexcept : m_handle(other.release()) {}
    GlobalBlock& operator=(GlobalBlock&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    static GlobalBlock allocate(std::size_t size) { return GlobalBlock(GlobalAlloc(size)); }
    static GlobalBlock allocateUnset(std::size_t size) { return GlobalBlock(GlobalAllocUnset(size)); }

    HGLOBAL get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    std::size_t size() const { return GlobalSize(m_handle); }
    // Gives up ownership; the caller now frees the handle.
    HGLOBAL release()
    {
        HGLOBAL h = m_handle;
        m_handle = nullptr;
        return h;
    }
    void reset(HGLOBAL h = nullptr)
    {
        if (h != m_handle)
            GlobalFree(m_handle);
        m_handle = h;
    }

private:
    HGLOBAL m_handle = nullptr;
};

// Keeps a block locked for a scope.
class GlobalLockGuard
{
public:
    explicit GlobalLockGuard(HGLOBAL h) : m_handle(h), m_data(GlobalLock(h)) {}
    ~GlobalLockGuard()
    {
        if (m_data)
            GlobalUnlock(m_handle);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    void* data() const { return m_data; }
    template <typename T> T* as() const { return static_cast<T*>(m_data); }
    explicit operator bool() const { return m_data != nullptr; }

private:
    HGLOBAL m_handle;
    void* m_data;
};

} // namespace platform
