#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Does some work once, and answers how many seconds the part that matters took.
using Trial = std::function<double()>;

// Of this thread alone, so that other programs on the machine hardly show.
double processorSeconds();

template <typename Work>
double processorTime(Work&& work)
{
    const double start = processorSeconds();
    work();
    return processorSeconds() - start;
}

// For work that could also wait.
template <typename Work>
double elapsedTime(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A trial that answers the processor time of one in `count` runs of the work.
template <typename Work>
Trial repeated(int count, Work work)
{
    return [count, work]() mutable {
        const double seconds = processorTime([&] {
            for (int turn = 0; turn < count; ++turn)
                work();
        });
        return seconds / count;
    };
}

struct tTimes {
    double ratio() const { return ours / reference; }

    double ours;
    double reference;
};

// Answers the medians. The two take turns, so that a change in the machine's load hits both, and
// each first runs once for nothing.
tTimes compare(const Trial& ours, const Trial& reference, int rounds = 9);

} // namespace bench
