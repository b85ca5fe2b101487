#include "examples/emuhost/voice.h"

#include "engine/core/byte_order.h"

#include <cstdlib>

namespace emuhost {

void CVoice::render(std::span<const uint8_t> ram, std::span<int16_t> samples)
{
    constexpr int peak = 1024; // For each step of the volume.

    const uint64_t perCycle = uint64_t{loadLittle<uint16_t>(&ram[pitch])} << 8;
    const auto perSample = static_cast<uint32_t>(perCycle * cyclesPerSecond / sampleRate);
    const int loudness = perSample == 0 ? 0 : ram[volume] & 0x0F;
    for (int16_t& sample : samples) {
        const auto ramp = static_cast<int>(uint64_t{phase} * 4 * peak >> 32);
        sample = static_cast<int16_t>((peak - std::abs(ramp - 2 * peak)) * loudness);
        phase += perSample;
    }
}

} // namespace emuhost
