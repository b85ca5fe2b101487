#pragma once

#include "platform/io_result.h"

#include <condition_variable>
#include <mutex>

// A flag that threads wait for. It starts clear.
class tEventHandle {
public:
    // An automatic event lets one waiter through and is clear again; a manual one stays set.
    enum class Reset { automatic, manual };

    explicit tEventHandle(Reset kind = Reset::automatic) : kind(kind) {}

    void set();
    void reset();

    // True when the event was set, false when the time passed first.
    bool waitEvent(uint32_t timeoutMs = platform::waitForever);

private:
    const Reset kind;
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};
