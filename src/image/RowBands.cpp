/*
 * Splits the rows of an image into bands and runs a function over them on several threads.
 * ForEachBand picks a thread count from the processors, the pixels and the rows, and the calling
 * thread works beside its helpers. All of them draw band numbers from one atomic counter. A forced
 * count, shared by the whole process, replaces the automatic choice.
 */
#include "image/RowBands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace rowbands {

namespace {

// Below this a thread costs more than it saves.
constexpr std::int64_t kMinPixelsPerThread = 64 * 1024;
// Rows differ in cost (a zoom blur's outer rows take the most): several bands per thread, taken in
// turn, keep every thread busy to the end.
constexpr int kBandsPerThread = 4;

std::atomic<int> g_forced{0};

int ProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this thread may run on, which can be fewer than the machine has. The
    // fallback can report 0, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int ThreadsFor(int rows, std::int64_t pixels)
{
    const int forced = g_forced.load();
    std::int64_t threads = forced > 0 ? forced : ProcessorCount();
    if (forced <= 0)
        threads = std::min(threads, pixels / kMinPixelsPerThread);
    // 1920 x 1080 pixels allow 31 threads, so 8 processors give 8; 300 x 200 allow 0, raised to 1.
    // A forced count skips the pixel limit but not the row limit. The clamp needs rows to be at
    // least 1, which ForEachBand checks.
    return static_cast<int>(std::clamp<std::int64_t>(threads, 1, rows));
}

} // namespace

int ThreadCount()
{
    const int forced = g_forced.load();
    return forced > 0 ? forced : ProcessorCount();
}

void SetThreadCount(int count)
{
    g_forced.store(std::max(count, 0));
}

// fn may run on several threads at once, so calls for different bands must not disturb each other.
void ForEachBand(int rows, std::int64_t pixels, const std::function<void(int first, int last)>& fn)
{
    if (rows <= 0)
        return;
    const int threads = ThreadsFor(rows, pixels);
    if (threads == 1) {
        fn(0, rows);
        return;
    }
    const int bands = std::min(rows, threads * kBandsPerThread);
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    const auto work = [&](int worker) {
        try {
            // Each band ends where the next begins: 100 rows in 12 bands give 0-8, 8-16, 16-25 and
            // so on. The 64-bit product cannot overflow.
            for (int band = next++; band < bands; band = next++)
                fn(static_cast<int>(std::int64_t{rows} * band / bands),
                   static_cast<int>(std::int64_t{rows} * (band + 1) / bands));
        } catch (...) {
            // An exception leaving a thread would end the program. This worker stops, while the
            // others go on taking bands.
            errors[static_cast<std::size_t>(worker)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    for (int worker = 1; worker < threads; ++worker) {
        try {
            helpers.emplace_back(work, worker);
        } catch (const std::exception&) {
            // No more threads: the ones started and this one take every band.
            break;
        }
    }
    work(0);
    // The helpers use this function's locals by reference, so all must be joined before an error
    // is rethrown.
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

ScopedThreadCount::ScopedThreadCount(int count) : m_previous(g_forced.load())
{
    SetThreadCount(count);
}

ScopedThreadCount::~ScopedThreadCount()
{
    // Restoring the earlier value, not 0, lets scopes nest.
    SetThreadCount(m_previous);
}

} // namespace rowbands
