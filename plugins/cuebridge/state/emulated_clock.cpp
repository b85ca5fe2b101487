#include "plugins/cuebridge/state/emulated_clock.h"

#include "plugins/cuebridge/script.h"
#include "plugins/cuebridge/state/pending_sound.h"

#include <algorithm>
#include <limits>

namespace cuebridge {

namespace {

constexpr uint32_t msPerSecond = 1000;
constexpr uint32_t defaultCalcTimeMs = 100;
constexpr int noTimerActive = -1;

// A timer that the script starts meanwhile is noticed after this time at the latest.
constexpr int longestTimerWaitMs = 50;

// Negative numbers and NaN give 0.
template <typename Integer>
Integer saturate(double value)
{
    constexpr double highest = std::numeric_limits<Integer>::max();
    return value > 0 ? static_cast<Integer>(std::min(value, highest)) : 0;
}

} // namespace

void CEmulatedClock::start(uint32_t cyclesPerSecond)
{
    frequency = cyclesPerSecond;
    calcTime = frequency * defaultCalcTimeMs / msPerSecond;
}

void CEmulatedClock::advance(uint32_t cycles, CScript& script, CPendingSound& sound)
{
    advanceTimers(cycles);
    if (cycles < calcCyclesLeft) {
        calcCyclesLeft -= cycles;
        calcCycles += cycles;
        return;
    }

    script.call(Event::calc, calcCycles + cycles);
    calcCyclesLeft = calcTime;
    calcCycles = 0;
    sound.flush(script);
}

void CEmulatedClock::advanceTimers(uint32_t cycles)
{
    if (cycles < timerCyclesLeft) {
        timerCyclesLeft -= cycles;
        return;
    }

    const int wait = KVL_CallTimer(timerWaitMs);
    timerWaitMs =
        wait == noTimerActive ? longestTimerWaitMs : std::clamp(wait, 0, longestTimerWaitMs);
    timerCyclesLeft = timerWaitMs * frequency / msPerSecond;
}

int32_t CEmulatedClock::calcTimeMs() const
{
    if (frequency == 0)
        return 0;
    return saturate<int32_t>(float(calcTime) * msPerSecond / float(frequency) + 0.5f);
}

void CEmulatedClock::setCalcTimeMs(double milliseconds)
{
    calcTime = saturate<uint32_t>(frequency * milliseconds / msPerSecond);
}

} // namespace cuebridge
