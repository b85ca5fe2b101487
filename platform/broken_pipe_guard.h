#pragma once

namespace platform {

// While one lives, a write of this thread to a vanished reader merely fails, whatever the host does
// about SIGPIPE. Socket and Handle need none; it is for libraries that write by themselves.
class BrokenPipeGuard {
public:
    BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;
    ~BrokenPipeGuard();

private:
    bool wasBlocked = false;
    bool wasPending = false;
};

} // namespace platform
