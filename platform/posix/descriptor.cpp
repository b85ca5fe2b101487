#include "platform/posix/descriptor.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

namespace platform {

int pollDescriptor(int descriptor, int events, int64_t timeoutMicroseconds)
{
    using namespace std::chrono;

    const auto start = steady_clock::now();
    pollfd request{descriptor, static_cast<short>(events), 0};
    const int ready = uninterrupted([&] {
        const int64_t spent = duration_cast<microseconds>(steady_clock::now() - start).count();
        const int64_t left = std::max(timeoutMicroseconds, spent) - spent;
        const timespec limit{left / 1'000'000, left % 1'000'000 * 1000};
        return ppoll(&request, 1, timeoutMicroseconds < 0 ? nullptr : &limit, nullptr);
    });
    if (request.revents & POLLNVAL) {
        errno = EBADF;
        return -1;
    }
    return ready > 0 ? request.revents : ready;
}

} // namespace platform
