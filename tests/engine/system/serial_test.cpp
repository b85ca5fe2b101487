/*
 * Drives the Serial class from scripts against a pseudo-terminal that plays the device. A script
 * opens port 7 and prints what it finds, while the test feeds or reads the far end. Each test gets
 * a new terminal with its fixture, so settings do not carry over between tests.
 */
#include "tests/engine/system/script_run.h"
#include "tests/support/files.h"
#include "tests/support/posix/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The scripts spell this number out as 7, so both must change together.
constexpr int portNumber = 7;

// A script on COM7, which is a pseudo-terminal whose far end the test holds.
class SerialScript : public testing::Test {
protected:
    static std::string run(const std::string& text)
    {
        return support::runScript("import sys.Serial\n" + text);
    }

    std::string heard()
    {
        // Filled by a single read; the count tells how many of the bytes are real, and the rest
        // are zeros.
        std::array<uint8_t, 256> bytes{};
        const platform::IoResult received = terminal.farEnd.read(bytes, 2000);
        return {bytes.begin(), bytes.begin() + received.count};
    }

    support::PseudoTerminal terminal{portNumber};
};

TEST_F(SerialScript, OpensThePortWithItsFirstSettings)
{
    EXPECT_EQ(run("dim s = new Serial(7)\n"
                  "print(s.comPort, s.baudRate, s.byteSize, s.parity, s.stopBit)\n"
                  "print(s.dtrControl, s.rtsControl, s.clearBuffer())\n"),
              "7,9600,8,0,0\n0,0,1\n");
}

TEST_F(SerialScript, ReadsAndWritesTheLine)
{
    // Bytes that arrive before the port is opened would meet a terminal that echoes them.
    const int device = open(terminal.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios modes{};
    ASSERT_TRUE(device >= 0 && tcgetattr(device, &modes) == 0);
    // Raw mode also drops line editing, under which "there" would be held back for want of a line
    // end.
    cfmakeraw(&modes);
    ASSERT_EQ(tcsetattr(device, TCSANOW, &modes), 0);
    // The modes must outlast this close, because the script opens the device anew.
    close(device);
    ASSERT_TRUE(terminal.farEnd.write(support::asBytes("there"), 1000).status ==
                platform::IoStatus::done);
    // The first read asks for 100 bytes and is content with the five that wait. The second finds
    // none and gives undef. The write prints 1 for two bytes: it tells success, not a count.
    EXPECT_EQ(run("dim s = new Serial(7)\n"
                  "print(s.write(\"hi\".asMultibyte), s.read(100, 2000).asString)\n"
                  "print(s.read(100, 50).type)\n"),
              "1,there\nundef\n");
    EXPECT_EQ(heard(), "hi");
}

TEST_F(SerialScript, KeepsTheSettingsThatTheDeviceTakes)
{
    // Here 2 means two stop bits, whereas 0 is the one that a port starts with.
    EXPECT_EQ(run("dim s = new Serial(7)\n"
                  "s.baudRate = 115200\n"
                  "s.stopBit = 2\n"
                  "print(s.baudRate, s.stopBit)\n"),
              "115200,2\n");
}

// Unknown rates, 1.5 stop bits, DTR handshake and RTS toggle.
TEST_F(SerialScript, RefusesWhatTheDeviceLacks)
{
    // Each setting needs a script of its own, because the error stops it.
    for (const char* setting :
         {"baudRate = 12345", "stopBit = 1", "dtrControl = 2", "rtsControl = 3"}) {
        EXPECT_EQ(run(std::string("dim s = new Serial(7)\ns.") + setting + "\n"), "error 22")
            << setting;
    }
    // After all the refusals, a newly opened port still shows its first settings.
    EXPECT_EQ(run("dim s = new Serial(7)\nprint(s.baudRate, s.stopBit, s.dtrControl)\n"),
              "9600,0,0\n");
}

TEST_F(SerialScript, LetsGoOfThePortForANumberThatFails)
{
    // The failed change raises no error but leaves the object without a port: the rate reads -1
    // and writing gives 0. The second object opens port 7 while the first still exists, so the
    // port must have been let go.
    EXPECT_EQ(run("dim s = new Serial(7)\n"
                  "s.comPort = 0\n"
                  "print(s.comPort, s.baudRate, s.write(\"x\".asMultibyte))\n"
                  "dim again = new Serial(7)\n"
                  "print(again.comPort)\n"),
              "0,-1,0\n7\n");
}

} // namespace
