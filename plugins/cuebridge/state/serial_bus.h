#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace cuebridge {

class CScript;

// The script as a device on the serial bus. A call for a channel that does not exist does nothing.
class CSerialBus {
public:
    explicit CSerialBus(CScript& script) : script(script) {}

    void open(int number, std::span<const uint8_t> name, int extra);
    void close(int number);

    // The script gets each piece as it comes, and the whole behind the last one.
    void receive(int number, std::span<const uint8_t> piece, bool last);
    // Answers as EMX_SerialRequestData does.
    int send(int number, std::span<uint8_t> room, int& last);

private:
    struct tChannel {
        std::vector<uint8_t> pending; // Gathered from the computer, or waiting to go there.
        bool last = false;            // Nothing follows what is waiting.
    };

    tChannel* find(int number);
    void refill(tChannel& channel, int number);

    CScript& script;
    std::array<tChannel, 16> channels;
};

} // namespace cuebridge
