#include "platform/window_timer.h"

#include <windows.h>

namespace platform {
namespace {

// A timer procedure is given no context. This is null while there is no timer, for a message that
// was posted before the timer was killed.
const std::function<void()>* currentAction = nullptr;

void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (currentAction)
        (*currentAction)();
}

} // namespace

bool WindowTimer::start()
{
    if (!window ||
        !SetTimer(static_cast<HWND>(window), id, static_cast<UINT>(period.count()), onTimer))
        return false;
    currentAction = &action;
    return true;
}

void WindowTimer::stop()
{
    KillTimer(static_cast<HWND>(window), id);
    currentAction = nullptr;
}

} // namespace platform
