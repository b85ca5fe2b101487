#pragma once

#include <ole2.h>

namespace Korvane {

// Once the process is ending, the libraries behind COM objects may have shut down before ours.
// Whatever we still hold of theirs is then abandoned.
bool isProcessEnding();

// Keeps OLE initialised for the thread that starts it.
class TOleSession {
public:
    TOleSession() = default;
    TOleSession(const TOleSession&) = delete;
    TOleSession& operator=(const TOleSession&) = delete;
    ~TOleSession();

    // Fails on a thread that the host has made multithreaded, where COM works all the same.
    void start();

private:
    HRESULT oleResult = E_FAIL;
    DWORD thread = 0;
};

} // namespace Korvane
