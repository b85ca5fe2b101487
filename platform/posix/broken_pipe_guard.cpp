#include "platform/broken_pipe_guard.h"

#include "platform/posix/descriptor.h"

#include <csignal>
#include <ctime>

namespace platform {
namespace {

sigset_t brokenPipeSignal()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    return signals;
}

} // namespace

BrokenPipeGuard::BrokenPipeGuard()
{
    const sigset_t signal = brokenPipeSignal();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &signal, &before);
    wasBlocked = sigismember(&before, SIGPIPE);
    wasPending = wasBlocked && sigpending(&before) == 0 && sigismember(&before, SIGPIPE);
}

BrokenPipeGuard::~BrokenPipeGuard()
{
    const int error = errno;
    const sigset_t signal = brokenPipeSignal();
    // A signal that was waiting already is the host's.
    if (!wasPending) {
        const timespec atOnce{};
        uninterrupted([&] { return sigtimedwait(&signal, nullptr, &atOnce); });
    }
    if (!wasBlocked)
        pthread_sigmask(SIG_UNBLOCK, &signal, nullptr);
    errno = error;
}

} // namespace platform
