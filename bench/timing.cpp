/*
 * Reads this thread's processor clock and compares two trials by the medians of alternating
 * rounds.
 */
#include "bench/timing.h"

#include <algorithm>
#include <ctime>

namespace bench {
namespace {

double median(std::vector<double> values)
{
    // Needs at least one value. Of an even number it takes the upper middle one: index 2 of four.
    // The list is a copy, as nth_element reorders it.
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

} // namespace

double processorSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

tTimes compare(const Trial& ours, const Trial& reference, int rounds)
{
    ours();
    reference();

    std::vector<double> ourTimes, referenceTimes;
    for (int round = 0; round < rounds; ++round) {
        ourTimes.push_back(ours());
        referenceTimes.push_back(reference());
    }
    return {median(ourTimes), median(referenceTimes)};
}

} // namespace bench
