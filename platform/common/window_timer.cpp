#include "platform/window_timer.h"

namespace platform {

WindowTimer::WindowTimer(void* window, uint32_t id, uint32_t periodMs, std::function<void()> action)
    : window(window), id(id), period(periodMs), action(std::move(action)), windowDrives(start())
{}

WindowTimer::~WindowTimer()
{
    if (windowDrives)
        stop();
}

void WindowTimer::poll()
{
    if (windowDrives)
        return;

    const Clock::time_point now = Clock::now();
    if (now - lastRun >= period) {
        lastRun = now;
        action();
    }
}

} // namespace platform
