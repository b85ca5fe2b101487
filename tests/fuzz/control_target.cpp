#include "plugins/reelcast/remote/client_list.h"
#include "tests/fuzz/fuzz_target.h"

#include "engine/core/byte_order.h"

// Datagrams from the video plugin's remote clients. Each is a byte that picks its sender, a byte of
// length and the datagram; between them the emulation goes on, and what the packets asked for
// reaches the host. The top bit of the first byte has a page of the stream begin after it, which
// lets those who registered since the last one in.
namespace {

using namespace reelcast;

constexpr uint32_t cyclesBetween = 4000;
constexpr uint16_t firstPort = 6000;
constexpr int senderPorts = 4;
constexpr uint8_t pageBegins = 0x80;

int pressKey(int, int)
{
    return 0;
}

int moveJoystick(int, int)
{
    return 0;
}

platform::Endpoint senderOf(uint8_t choice)
{
    const auto port = static_cast<uint16_t>(firstPort + choice % senderPorts);
    const auto lastByte = static_cast<uint8_t>(1 + choice / senderPorts % 2);
    return {.port = port, .host = {127, 0, 0, lastByte}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tPluginHost host{};
    host.sendKey = pressKey;
    host.sendJoystick = moveJoystick;
    CNetworkInput input;
    CClientList clients(input);

    TByteReader reader({data, size});
    while (!reader.atEnd()) {
        const uint8_t choice = reader.byte();
        const uint8_t length = reader.byte();
        clients.receive(senderOf(choice),
                        reader.bytes(std::min<size_t>(length, reader.remaining())));
        if (choice & pageBegins)
            clients.admitNewcomers();
        input.advance(cyclesBetween, host);
    }
    return 0;
}
