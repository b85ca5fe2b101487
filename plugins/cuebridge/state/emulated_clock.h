#pragma once

#include <cstdint>

namespace cuebridge {

class CPendingSound;
class CScript;

// Turns the emulated cycles into the engine's timer ticks and the script's Calc events. Cycles
// beyond the end of a period are dropped, so both run slow if the host reports in large steps.
class CEmulatedClock {
public:
    void start(uint32_t cyclesPerSecond);
    void advance(uint32_t cycles, CScript& script, CPendingSound& sound);

    // The time between two Calc events. A new one applies once the running period is over.
    int32_t calcTimeMs() const;
    void setCalcTimeMs(double milliseconds);

private:
    void advanceTimers(uint32_t cycles);

    uint32_t frequency = 0;
    uint32_t timerCyclesLeft = 0;
    int timerWaitMs = 0;
    uint32_t calcTime = 0; // In cycles.
    uint32_t calcCycles = 0;
    uint32_t calcCyclesLeft = 0;
};

} // namespace cuebridge
