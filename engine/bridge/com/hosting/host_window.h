#pragma once

#include "engine/core/string.h"

#include <ole2.h>

#include <functional>

namespace Korvane {

// The window that a control is shown in. It belongs to the thread that opens it. Once the user has
// closed it, or its parent has gone, it is as if it had never been opened.
class THostWindow {
public:
    explicit THostWindow(std::function<void()> onResize) : onResize(std::move(onResize)) {}
    THostWindow(const THostWindow&) = delete;
    THostWindow& operator=(const THostWindow&) = delete;
    ~THostWindow() { close(); }

    // For the end of the library, whose code the window class points to.
    static void unregisterClass();

    // Replaces the window by a visible child of the parent, or by one of its own if that is null.
    bool open(HWND parent, const RECT& place, const TString& title);
    void close();
    void move(int x, int y, int width, int height) const;
    void repaint() const;

    HWND handle() const { return hostWindow; }
    HWND parent() const { return parentWindow; }
    // Empty without a window.
    RECT clientArea() const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const std::function<void()> onResize;
    HWND hostWindow = nullptr;
    HWND parentWindow = nullptr;
};

} // namespace Korvane
