#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace support {

// Runs the action on a thread of its own once the time has passed, unless it is ended first. The
// action runs at most once, and ending waits for it.
class Deadline {
public:
    template <typename Action>
    Deadline(std::chrono::milliseconds time, Action action)
        : watcher([this, time, action = std::move(action)]() mutable {
              std::unique_lock lock(guard);
              if (!endedNow.wait_for(lock, time, [this] { return ended; }))
                  action();
          })
    {}
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    ~Deadline()
    {
        {
            const std::lock_guard lock(guard);
            ended = true;
        }
        endedNow.notify_one();
        watcher.join();
    }

private:
    std::mutex guard;
    std::condition_variable endedNow;
    bool ended = false;
    // Last, so that it starts once the rest is there.
    std::thread watcher;
};

} // namespace support
