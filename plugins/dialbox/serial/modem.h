#pragma once

#include "plugins/dialbox/serial/interfaces.h"

#include <memory>
#include <vector>

namespace dialbox {

// The hub between the serial devices and the outside. What a device sends goes to every stream.
// What comes in goes to every device, but only one stream is heard: the first to speak, for as long
// as it lasts. Nothing moves except in `pump`.
class CModem final : public IModemSend, public IStreamSend {
public:
    // The device must outlive its place in the hub.
    void addDevice(IModemRecv& device);

    // Forgets the devices and the bytes waiting for them.
    void clearDevices();

    // The stream is destroyed when it ends, or by `closeStreams`.
    void addStream(std::unique_ptr<IStreamRecv> stream);
    void closeStreams();

    // Polls the streams, feeds the devices and clocks them, each at its own pace and at most once.
    void pump(uint32_t cycles);

    void send(std::span<const uint8_t> bytes) override;
    void send(IStreamRecv& source, std::span<const uint8_t> bytes) override;

private:
    struct tSink {
        IModemRecv* device;
        std::vector<uint8_t> pending;
    };

    void pollStreams();
    void feedDevices();

    std::vector<tSink> sinks;
    std::vector<std::unique_ptr<IStreamRecv>> streams;
    const IStreamRecv* activeStream = nullptr;
    int32_t pollCycles = 0;
    int32_t flushCycles = 0;
    int32_t clockCycles = 0;
};

} // namespace dialbox
