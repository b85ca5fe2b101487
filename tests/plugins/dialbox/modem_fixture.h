#pragma once

#include "engine/core/byte_order.h"
#include "examples/emuhost/machine.h"
#include "platform/socket.h"
#include "tests/plugins/dialbox/http_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace dialbox {

using Block = std::vector<uint8_t>;

// Where the records lie in a snapshot block that holds no RAM.
constexpr size_t reuAt = 40;
constexpr size_t aciaAt = 84;
constexpr size_t userPortAt = 1148;
constexpr size_t netIpAt = 2248;
constexpr size_t netPortAt = 2312;
constexpr size_t filePathAt = 2316;
constexpr size_t fileArgsAt = 2572;

constexpr uint16_t pagePort = 8084;

void storeText(Block& block, size_t offset, std::string_view text);

// Every byte value, and more bytes than a device holds.
std::string allBytes();

std::string peerProgram();

// Makes a running modem listen on the loopback address and pass on every byte at once.
void listenOn(emuhost::CPlugin& modem, uint16_t port);

// A TCP client that never waits.
struct Client {
    bool connect(uint16_t port);
    void send(std::string_view text);

    // Adds what has arrived to `received`. Answers whether the connection is still open.
    bool poll();

    platform::Socket socket;
    std::string received;
};

// The built module in a machine. Its modem port is a free one on the loopback address, and its ACIA
// passes on every byte at once.
class Modem : public testing::Test {
protected:
    Modem();
    ~Modem() override;

    // Runs the machine until the condition holds; false if it does not come to that.
    template <typename Condition>
    [[nodiscard]] bool runUntil(Condition condition)
    {
        return support::waitUntil([&] {
            for (int count = 0; count < 500; ++count)
                step();
            return condition();
        });
    }

    // A moment of a terminal program, which sends `unsent` and adds to `heard`.
    void step();
    void useUserPort();

    Client connect(uint16_t port);

    // Switches the page on and answers its reply.
    std::string ask(const std::string& request);
    void startProgram(const std::string& path, const std::string& arguments);

    // Answers and forgets what a program has said up to an exclamation mark.
    std::string hearReport();

    // Holds the stand-in for the browser, and comes first along PATH.
    const support::TempFolder folder;
    const uint16_t modemPort;
    emuhost::CMachine machine;
    emuhost::CPlugin& plugin = machine.load("dialbox");
    std::string unsent;
    std::string heard;

private:
    void stepAcia();
    void stepUserPort();

    std::u16string originalPath;
    bool onUserPort = false;
    int sendCycles = 0;    // Into the frame of the first unsent byte.
    int receiveCycles = 0; // Since the edge of a start bit; 0 while the line is idle.
    unsigned receivedBits = 0;
};

// Sees to it that the page opens in no real browser. The folder's file "opened" notes the attempts.
void replaceBrowser(const support::TempFolder& folder);

} // namespace dialbox
