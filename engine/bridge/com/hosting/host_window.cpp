#include "engine/bridge/com/hosting/host_window.h"

#include "engine/bridge/com/base/automation.h"
#include "engine/bridge/com/base/ole_session.h"

#include <atomic>
#include <utility>

namespace Korvane {
namespace {

constexpr wchar_t windowClassName[] = L"KorvaneWindowClass";

std::atomic<bool> isClassRegistered = false;

void registerClass(WNDPROC procedure)
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_SCROLLBAR + 1);
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassW(&windowClass))
        isClassRegistered = true;
}

// Scripts may give any numbers, so this wraps around.
int distance(LONG from, LONG to)
{
    return static_cast<int>(int64_t{to} - from);
}

} // namespace

void THostWindow::unregisterClass()
{
    if (isClassRegistered.exchange(false) && !isProcessEnding())
        UnregisterClassW(windowClassName, GetModuleHandleW(nullptr));
}

bool THostWindow::open(HWND parent, const RECT& place, const TString& title)
{
    close();
    parentWindow = parent;
    registerClass(windowProc);
    const DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_OVERLAPPEDWINDOW);
    hostWindow =
        CreateWindowExW(0, windowClassName, asWide(title.c_str()), style, place.left, place.top,
                        distance(place.left, place.right), distance(place.top, place.bottom),
                        parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hostWindow)
        SetWindowLongPtrW(hostWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return hostWindow != nullptr;
}

void THostWindow::close()
{
    const HWND window = std::exchange(hostWindow, nullptr);
    if (!window)
        return;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Only the window's own thread can destroy it.
    if (!DestroyWindow(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
}

void THostWindow::move(int x, int y, int width, int height) const
{
    if (hostWindow)
        MoveWindow(hostWindow, x, y, width, height, TRUE);
}

void THostWindow::repaint() const
{
    if (!hostWindow)
        return;
    InvalidateRect(hostWindow, nullptr, TRUE);
    UpdateWindow(hostWindow);
}

RECT THostWindow::clientArea() const
{
    RECT area;
    return hostWindow && GetClientRect(hostWindow, &area) ? area : RECT();
}

LRESULT CALLBACK THostWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first messages come while the window is still being made.
    if (auto* self = reinterpret_cast<THostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        if (message == WM_SIZE) {
            self->onResize();
        } else if (message == WM_DESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->hostWindow = nullptr;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace Korvane
