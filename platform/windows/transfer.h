#pragma once

#include "platform/windows/native.h"

#include <vector>

namespace platform {

// One read or write that goes on while the caller does not wait for it. An overlapped handle runs
// it by itself. Any other, such as a console or an inherited pipe, needs a thread to block for it.
class Transfer {
public:
    enum class Direction { in, out };

    Transfer(HANDLE handle, Direction direction, bool overlapped)
        : handle(handle), direction(direction), overlapped(overlapped)
    {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    bool isRunning() const { return job != nullptr; }

    // Sends the bytes, or receives into them.
    bool start(std::vector<uint8_t> bytes);

    // Waits for the end. When done, `left` is what was received, or what was not sent.
    IoStatus finish(uint32_t timeoutMs, std::vector<uint8_t>& left);

    // Brings the end about and waits for it; finish() then tells how far the transfer got. False
    // when the system cannot interrupt it.
    bool interrupt();

private:
    struct Job;

    static DWORD WINAPI runBlocking(void* share);

    const HANDLE handle;
    const Direction direction;
    const bool overlapped;
    // Shared with the thread, which may outlive this object.
    std::shared_ptr<Job> job;
};

} // namespace platform
