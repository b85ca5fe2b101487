#include "plugins/dialbox/serial/modem.h"

#include "plugins/dialbox/serial/cycles.h"

namespace dialbox {
namespace {

constexpr int32_t pollPeriod = 20000;
constexpr int32_t flushPeriod = 50000;
constexpr int32_t clockPeriod = 100;

// A backlog beyond this is dropped whole.
constexpr size_t maxPending = 1024000;

} // namespace

void CModem::addDevice(IModemRecv& device)
{
    sinks.push_back({&device, {}});
}

void CModem::clearDevices()
{
    sinks.clear();
    flushCycles = 0;
    clockCycles = 0;
}

void CModem::addStream(std::unique_ptr<IStreamRecv> stream)
{
    streams.push_back(std::move(stream));
}

void CModem::closeStreams()
{
    streams.clear();
    activeStream = nullptr;
    pollCycles = 0;
}

void CModem::pump(uint32_t cycles)
{
    if (periodElapsed(pollCycles, cycles, pollPeriod))
        pollStreams();
    if (periodElapsed(flushCycles, cycles, flushPeriod))
        feedDevices();
    if (periodElapsed(clockCycles, cycles, clockPeriod)) {
        // The devices get this call's cycles only, however many calls the period took. The index
        // stays valid even if the host answers an interrupt by changing our settings.
        for (size_t index = 0; index < sinks.size(); ++index)
            sinks[index].device->clock(cycles);
    }
}

void CModem::send(std::span<const uint8_t> bytes)
{
    for (const auto& stream : streams)
        stream->queue(bytes);
}

void CModem::send(IStreamRecv& source, std::span<const uint8_t> bytes)
{
    if (!activeStream)
        activeStream = &source;
    if (activeStream != &source)
        return;
    for (tSink& sink : sinks)
        sink.pending.insert(sink.pending.end(), bytes.begin(), bytes.end());
}

void CModem::pollStreams()
{
    for (auto stream = streams.begin(); stream != streams.end();) {
        if ((*stream)->poll() == StreamState::open) {
            ++stream;
            continue;
        }
        if (stream->get() == activeStream)
            activeStream = nullptr;
        stream = streams.erase(stream);
    }
}

void CModem::feedDevices()
{
    for (auto& [device, pending] : sinks) {
        if (pending.size() > maxPending)
            pending.clear();
        else if (!pending.empty())
            pending.erase(pending.begin(), pending.begin() + device->receive(pending));
    }
}

} // namespace dialbox
