#pragma once

#include <cstddef>

// A block of committed, zero-filled read-write memory for the large pixel buffers of off-screen
// images. The size is set only when the memory was had; both size and pointer are cleared when the
// block is released.
class CMemory
{
public:
    CMemory() = default;
    explicit CMemory(int size);
    virtual ~CMemory();
    CMemory(const CMemory&) = delete;
    CMemory& operator=(const CMemory&) = delete;

    // Commits size zero bytes (an earlier block is released first); null when size is not positive
    // or the memory cannot be had, and the block stays empty.
    void* Alloc(int size);
    // Alloc for a block its caller writes whole before reading: the bytes are left as they come.
    void* AllocUncleared(int size);
    // Releases the memory; false when there was none.
    bool Free();
    // Allocates other's size and copies other's bytes; null when other is empty or memory runs out.
    void* CopyFrom(const CMemory& other);

    int GetSize() const { return m_size; }
    void* GetPtr() const { return m_ptr; }
    unsigned char* Bytes() const { return static_cast<unsigned char*>(m_ptr); }

private:
    void* Commit(int size, bool cleared);

    int m_size = 0;
    void* m_ptr = nullptr;
};
