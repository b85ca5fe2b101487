/*
 * Looks at the descriptors beneath the platform's files, pipes, ports and sockets through fcntl.
 * The tests check that they close on exec, that transfers leave their mode alone and that
 * descriptor 0 can be used like any other. The last one swaps the standard input of the whole
 * process and has to put it back.
 */
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/posix/descriptor.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "tests/platform/loopback_sockets.h"
#include "tests/support/files.h"
#include "tests/support/posix/pseudo_terminal.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A descriptor that fcntl refuses counts as not closing, so an invalid one fails the test too.
bool closesOnExec(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC);
}

bool closesOnExec(platform::NativeHandle handle)
{
    return closesOnExec(platform::descriptorOf(handle));
}

TEST(Descriptors, NoChildProcessInheritsOurs)
{
    const support::TempFolder folder;
    const platform::File file(platform::fromUtf8(folder.path("file")), platform::forReplacing);
    EXPECT_TRUE(closesOnExec(file.native()));

    const auto pipe = platform::createPipe(platform::PipeEnd::read);
    ASSERT_TRUE(pipe);
    EXPECT_TRUE(closesOnExec(pipe->readEnd.native()));
    EXPECT_TRUE(closesOnExec(pipe->writeEnd.native()));

    // The terminal has to exist first, since it stands behind the port of the same number that is
    // opened next.
    const support::PseudoTerminal terminal(8);
    const platform::Handle port = platform::openSerialPort(8);
    ASSERT_TRUE(port.isOpen());
    EXPECT_TRUE(closesOnExec(port.native()));

    std::vector<platform::Socket> sockets;
    // A fatal failure inside the helper only returns from the helper. This check makes it end the
    // test as well, before an incomplete list is looked at.
    ASSERT_NO_FATAL_FAILURE(support::openEachKindOfSocket(sockets));
    for (const platform::Socket& socket : sockets)
        EXPECT_TRUE(closesOnExec(static_cast<int>(socket.native())));
}

TEST(Descriptors, AHandleNeverChangesTheirMode)
{
    // The end that is not kept is blocking, as a child expects its standard handles to be.
    for (const platform::PipeEnd kept : {platform::PipeEnd::read, platform::PipeEnd::write}) {
        auto pipe = platform::createPipe(kept).value();
        const int reading = platform::descriptorOf(pipe.readEnd.native());
        const int writing = platform::descriptorOf(pipe.writeEnd.native());
        // Taken before any transfer, to be compared with the flags afterwards.
        const int readFlags = fcntl(reading, F_GETFL);
        const int writeFlags = fcntl(writing, F_GETFL);
        // Only the kept end is non-blocking. With the read end kept, its flag is set and that of
        // the write end is 0.
        EXPECT_EQ(readFlags & O_NONBLOCK, kept == platform::PipeEnd::read ? O_NONBLOCK : 0);
        EXPECT_EQ(writeFlags & O_NONBLOCK, kept == platform::PipeEnd::write ? O_NONBLOCK : 0);

        std::array<uint8_t, 4> room{};
        // The time limit must hold on a blocking end too, and without switching it to
        // non-blocking, which the last two checks would notice.
        EXPECT_EQ(pipe.readEnd.read(room, 1).status, platform::IoStatus::timedOut);
        EXPECT_TRUE(pipe.writeEnd.write(support::asBytes("x"), 1).done());
        EXPECT_TRUE(pipe.readEnd.read(room, 1).done());
        EXPECT_EQ(fcntl(reading, F_GETFL), readFlags);
        EXPECT_EQ(fcntl(writing, F_GETFL), writeFlags);
    }
}

TEST(Descriptors, TheStandardInputIsAHandleLikeAnyOther)
{
    // Descriptor 0 becomes a pipe for a moment.
    auto pipe = platform::createPipe(platform::PipeEnd::write).value();
    // Keeps the real standard input on another descriptor, the lowest free one, which closes on
    // exec.
    const int saved = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(platform::descriptorOf(pipe.readEnd.native()), STDIN_FILENO), STDIN_FILENO);

    platform::Handle input(platform::standardInput(), platform::Ownership::borrowed);
    EXPECT_TRUE(pipe.writeEnd.write(support::asBytes("typed"), 1000).done());
    std::array<uint8_t, 8> room{};
    const auto result = input.read(room, 1000);
    input.release();

    // The standard input is put back before the result is asserted, because a fatal failure
    // returns at once and would leave the pipe in its place.
    dup2(saved, STDIN_FILENO);
    close(saved);
    ASSERT_TRUE(result.done());
    EXPECT_EQ(support::asText(std::span(room).first(result.count)), "typed");
}

} // namespace
