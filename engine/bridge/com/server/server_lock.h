#pragma once

namespace Korvane {

// While one of these lives, COM must not unload the library. Every object that we serve has one.
class TServerLock {
public:
    TServerLock();
    TServerLock(const TServerLock&) = delete;
    TServerLock& operator=(const TServerLock&) = delete;
    ~TServerLock();

    // A client's own lock. Lifting one that was never taken does nothing.
    static void lockForClient(bool lock);
    static bool isLocked();
};

} // namespace Korvane
