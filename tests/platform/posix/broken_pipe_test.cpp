/*
 * Checks that the guard turns a broken pipe into an ordinary EPIPE and puts the thread's signal
 * state back. One test starts with SIGPIPE unblocked, the other with it blocked and already
 * pending.
 */
#include "platform/broken_pipe_guard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

bool isBlocked()
{
    sigset_t mask;
    // Without a new set the call changes nothing and only reports the mask.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, SIGPIPE);
}

bool isPending()
{
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE);
}

// Writes to a pipe that nobody reads any more.
int writeToNobody()
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    close(ends[0]);
    const ssize_t written = write(ends[1], "x", 1);
    // Saved at once, because close may overwrite errno.
    const int error = errno;
    close(ends[1]);
    return written < 0 ? error : 0;
}

TEST(BrokenPipeGuard, TurnsTheSignalIntoAFailureAndLeavesNoTrace)
{
    ASSERT_FALSE(isBlocked());
    {
        const platform::BrokenPipeGuard guard;
        EXPECT_EQ(writeToNobody(), EPIPE);
    }
    EXPECT_FALSE(isBlocked());
    EXPECT_FALSE(isPending());
}

TEST(BrokenPipeGuard, KeepsWhatTheHostHadBlockedAndPending)
{
    sigset_t signal;
    sigemptyset(&signal);
    sigaddset(&signal, SIGPIPE);
    // Blocked before it is raised, as its default action would end the process.
    pthread_sigmask(SIG_BLOCK, &signal, nullptr);
    pthread_kill(pthread_self(), SIGPIPE);
    {
        const platform::BrokenPipeGuard guard;
        EXPECT_EQ(writeToNobody(), EPIPE);
    }
    EXPECT_TRUE(isBlocked());
    EXPECT_TRUE(isPending());

    const timespec atOnce{};
    // Takes the pending signal without waiting. It has to be gone before the unblocking, which
    // would otherwise deliver it.
    EXPECT_EQ(sigtimedwait(&signal, nullptr, &atOnce), SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &signal, nullptr);
}

} // namespace
