#pragma once

#include <cstdint>
#include <span>

namespace emuhost {

// One triangle wave, played from the machine's RAM. The 16 bits at `pitch` are added to a 24-bit
// phase every processor cycle, so a step is about 0.0587 Hz. `volume` runs from 0 to 15.
class CVoice {
public:
    static constexpr int sampleRate = 44100;

    static constexpr uint16_t pitch = 0xD400;
    static constexpr uint16_t volume = 0xD418;

    explicit CVoice(uint32_t cyclesPerSecond) : cyclesPerSecond(cyclesPerSecond) {}

    // Goes on where the previous call ended.
    void render(std::span<const uint8_t> ram, std::span<int16_t> samples);

private:
    const uint32_t cyclesPerSecond;
    uint32_t phase = 0; // Scaled up to 32 bits, so that it wraps by itself.
};

} // namespace emuhost
