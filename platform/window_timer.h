#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {

// Runs an action at intervals on the thread that made it. The message loop of the host's window
// drives it; where there is no such window, poll() does. A module can have one at a time.
class WindowTimer {
public:
    // The action must not throw, nor destroy the timer.
    WindowTimer(void* window, uint32_t id, uint32_t periodMs, std::function<void()> action);
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;
    ~WindowTimer();

    // Runs the action if it is due and no window sees to that.
    void poll();

private:
    using Clock = std::chrono::steady_clock;

    // These two are the system's part. Starting answers whether the window drives the timer.
    bool start();
    void stop();

    void* const window;
    const uint32_t id;
    const std::chrono::milliseconds period;
    const std::function<void()> action;
    Clock::time_point lastRun = Clock::now();
    const bool windowDrives;
};

} // namespace platform
