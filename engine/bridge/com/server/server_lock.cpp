/*
 * Counts the reasons to keep the library loaded, with the clients' own locks also counted apart.
 */
#include "engine/bridge/com/server/server_lock.h"

#include <atomic>
#include <cstdint>

namespace Korvane {
namespace {

std::atomic<int32_t> serverLockCount = 0;
// How many of those are the clients' own.
std::atomic<int32_t> clientLockCount = 0;

bool takeClientLock()
{
    int32_t held = clientLockCount;
    // A failed exchange reloads held, so two threads cannot both take the last lock.
    while (held > 0 && !clientLockCount.compare_exchange_weak(held, held - 1)) {
    }
    return held > 0;
}

} // namespace

TServerLock::TServerLock()
{
    ++serverLockCount;
}

TServerLock::~TServerLock()
{
    --serverLockCount;
}

void TServerLock::lockForClient(bool lock)
{
    if (lock) {
        // Raised first, so that whoever takes the client lock finds it already counted here.
        ++serverLockCount;
        ++clientLockCount;
    } else if (takeClientLock()) {
        --serverLockCount;
    }
}

bool TServerLock::isLocked()
{
    return serverLockCount > 0;
}

} // namespace Korvane
