#include "plugins/cuebridge/state/serial_bus.h"

#include "plugins/cuebridge/script.h"

#include <algorithm>

namespace cuebridge {

namespace {

void append(std::vector<uint8_t>& target, std::span<const uint8_t> bytes)
{
    target.insert(target.end(), bytes.begin(), bytes.end());
}

} // namespace

CSerialBus::tChannel* CSerialBus::find(int number)
{
    return number >= 0 && number < std::ssize(channels) ? &channels[number] : nullptr;
}

void CSerialBus::open(int number, std::span<const uint8_t> name, int extra)
{
    if (tChannel* channel = find(number)) {
        *channel = {};
        script.call(Event::serialOpenChannel, number, CContent::buffer(name), extra);
    }
}

void CSerialBus::close(int number)
{
    if (tChannel* channel = find(number)) {
        *channel = {};
        script.call(Event::serialCloseChannel, number);
    }
}

void CSerialBus::receive(int number, std::span<const uint8_t> piece, bool last)
{
    tChannel* channel = find(number);
    if (!channel || !script.definesAny(Event::serialRecvData, Event::serialRecvDataItem))
        return;

    append(channel->pending, piece);
    script.call(Event::serialRecvDataItem, number, CContent::buffer(piece), last);
    if (last) {
        script.call(Event::serialRecvData, number, CContent::buffer(channel->pending), last);
        channel->pending.clear();
    }
}

int CSerialBus::send(int number, std::span<uint8_t> room, int& last)
{
    tChannel* channel = find(number);
    if (!channel || !script.definesAny(Event::serialRequestData))
        return 0;
    if (!channel->last)
        refill(*channel, number);

    std::vector<uint8_t>& pending = channel->pending;
    const auto count = static_cast<int>(std::min(pending.size(), room.size()));
    std::copy_n(pending.begin(), count, room.begin());
    pending.erase(pending.begin(), pending.begin() + count);
    last = pending.empty() && std::exchange(channel->last, false);
    return count;
}

// The script answers either all of the data, or a further piece and whether that is the last.
void CSerialBus::refill(tChannel& channel, int number)
{
    const CContent answer = script.call(Event::serialRequestData, number);
    if (answer.isBuffer()) {
        channel.pending.clear();
        append(channel.pending, answer.bytes());
        channel.last = true;
    } else if (answer.size() >= 2 && answer[0].isBuffer()) {
        append(channel.pending, answer[0].bytes());
        channel.last = answer[1].flag();
    }
}

} // namespace cuebridge
