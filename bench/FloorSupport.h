#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

// A figure against its floor, the least work the operation must do: both are timed in turns in the
// same run, so that load on a shared machine falls on both alike, and the closing line gives min and
// median of each and of their per-turn ratio beside the target and the machine's load.
namespace bench {

inline double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The thread's own processor time: other processes' turns on a busy machine do not count.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

struct Spread
{
    double min = 0;
    double median = 0;
};

inline Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return {values.front(), n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2};
}

// Seconds of each turn, figure and floor.
struct Turns
{
    std::vector<double> figure;
    std::vector<double> floor;

    // One turn: the floor, then the figure, each timed by clock.
    template <typename Clock, typename Figure, typename Floor> void Take(Clock clock, Figure&& fig, Floor&& flo)
    {
        double start = clock();
        flo();
        floor.push_back(clock() - start);
        start = clock();
        fig();
        figure.push_back(clock() - start);
    }
    std::vector<double> Ratios() const
    {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < figure.size() && i < floor.size(); ++i)
            ratios.push_back(floor[i] > 0 ? figure[i] / floor[i] : 0.0);
        return ratios;
    }
};

// The closing line and counters: figure and floor in ms, their ratio, the target for the ratio.
inline void ReportAgainstFloor(benchmark::State& state, const char* what, const Turns& turns, double target)
{
    const Spread figure = SpreadOf(turns.figure);
    const Spread floor = SpreadOf(turns.floor);
    const Spread ratio = SpreadOf(turns.Ratios());
    state.counters["figure_ms"] = figure.median * 1e3;
    state.counters["floor_ms"] = floor.median * 1e3;
    state.counters["ratio_min"] = ratio.min;
    state.counters["ratio_median"] = ratio.median;
    state.counters["target"] = target;
    std::printf("%s: figure min %.2f median %.2f ms; floor min %.2f median %.2f ms; ratio min %.2f median %.2f "
                "(target <= %.2f) over %zu turns; load %.1f\n",
                what, figure.min * 1e3, figure.median * 1e3, floor.min * 1e3, floor.median * 1e3, ratio.min,
                ratio.median, target, turns.figure.size(), LoadAverage());
}

} // namespace bench
