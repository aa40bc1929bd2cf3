#pragma once

#include <cstdint>
#include <functional>

// Picture operations that work row by row split their rows into bands, one per processor this process
// may use; each band writes only its own rows, so the result is the one of a single pass.
namespace rowbands {

// The threads a split uses: the forced count, else the processors this process may use.
int ThreadCount();
// Forces the count (tests compare one thread with several); 0 goes back to the processors.
void SetThreadCount(int count);

// Calls fn(first, last) for bands of the rows [0, rows), taken in turn by the threads (the caller one of
// them). Without a forced count, a job of fewer pixels than is worth a thread runs whole on the caller. An
// exception of a band is thrown again to the caller once every band has ended.
void ForEachBand(int rows, std::int64_t pixels, const std::function<void(int first, int last)>& fn);

// Forces the count while it lives.
class ScopedThreadCount
{
public:
    explicit ScopedThreadCount(int count);
    ~ScopedThreadCount();
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    int m_previous;
};

} // namespace rowbands
