/*
 * Checks two properties of the Windows handles that the platform layer works with: files, pipes
 * and sockets are not inheritable by child processes, and overlapped files are read and written
 * sequentially. The first test makes one object after another and asks the system for its inherit
 * flag. The second opens a file itself and follows the position through reads and writes.
 */
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "tests/platform/loopback_sockets.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A failed query counts as inherited, so an invalid handle cannot pass the check unnoticed.
bool isInherited(uintptr_t handle)
{
    DWORD flags = 0;
    return !GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) ||
           (flags & HANDLE_FLAG_INHERIT);
}

TEST(Handles, NoChildProcessInheritsOurs)
{
    const support::TempFolder folder;
    const platform::File file(platform::fromUtf8(folder.path("file")), platform::forReplacing);
    EXPECT_FALSE(isInherited(file.native()));

    for (const platform::PipeEnd kept : {platform::PipeEnd::read, platform::PipeEnd::write}) {
        const auto pipe = platform::createPipe(kept);
        ASSERT_TRUE(pipe);
        EXPECT_FALSE(isInherited(pipe->readEnd.native()));
        EXPECT_FALSE(isInherited(pipe->writeEnd.native()));
    }

    std::vector<platform::Socket> sockets;
    // A fatal assertion in the helper returns only from the helper, so this macro is needed to
    // stop the test as well.
    ASSERT_NO_FATAL_FAILURE(support::openEachKindOfSocket(sockets));
    for (const platform::Socket& socket : sockets)
        EXPECT_FALSE(isInherited(static_cast<uintptr_t>(socket.native())));
}

// An overlapped file keeps no position of its own; the handle must keep it.
TEST(Handles, AnOverlappedFileGoesOnAtItsCurrentPosition)
{
    const support::TempFolder folder;
    const std::string path = folder.write("file", "0123456789");
    const std::wstring name(path.begin(), path.end());
    platform::Handle file(reinterpret_cast<platform::NativeHandle>(
                              CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr)),
                          platform::Ownership::owned);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(SetFilePointerEx(reinterpret_cast<HANDLE>(file.native()), {.QuadPart = 4}, nullptr,
                                 FILE_BEGIN));

    // From offset 4 the read takes "45", the write replaces "67" with "ab" and the last read takes
    // "89". Each step must move the position by two.
    std::array<uint8_t, 2> room{};
    ASSERT_TRUE(file.read(room, 1000).done());
    EXPECT_EQ(support::asText(room), "45");
    EXPECT_TRUE(file.write(support::asBytes("ab"), 1000).done());
    ASSERT_TRUE(file.read(room, 1000).done());
    EXPECT_EQ(support::asText(room), "89");
    // The file was opened with share mode 0, so it cannot be opened again to be read back until
    // this handle is closed.
    file.close();
    EXPECT_EQ(support::readFile(path), "012345ab89");
}

} // namespace
