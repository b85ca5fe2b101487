/*
 * Keeps one list entry per started thread, under a mutex that the object shares with its threads.
 * A thread marks its entry finished on its way out and wakes stop(), which joins what has finished
 * and detaches what is still running when the time has passed.
 */
#include "engine/core/io/thread.h"

#include "platform/module.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace {

struct tThreadEntry {
    std::thread thread;
    // Kept apart from `thread`, which loses its id on detach; an abandoned thread must still find
    // its entry.
    std::thread::id id;
    bool stopRequested = false;
    bool finished = false;

    // The system may reuse the id of a thread that has ended, so a finished entry matches no
    // caller.
    bool isCaller() const { return id == std::this_thread::get_id() && !finished; }
    // An abandoned thread stays listed, so that it still sees its stop flag.
    bool isAwaited() const { return !finished && thread.joinable() && !isCaller(); }
};

} // namespace

struct TThread::tThreadList {
    void flagAll()
    {
        for (tThreadEntry& entry : entries)
            entry.stopRequested = true;
    }

    // A finished thread needs the lock no more, so it can be joined while that is held.
    void joinFinished()
    {
        entries.remove_if([](tThreadEntry& entry) {
            if (entry.finished && entry.thread.joinable())
                entry.thread.join();
            return entry.finished;
        });
    }

    void abandon(tThreadEntry& entry)
    {
        platform::pinOwnModule();
        entry.thread.detach();
    }

    std::mutex mutex;
    std::condition_variable threadFinished;
    std::list<tThreadEntry> entries;
    int32_t lastId = 0;
    int stopsUnderWay = 0;
};

TThread::TThread() : threads(std::make_shared<tThreadList>()) {}

TThread::~TThread()
{
    stop();
    // What is left is the calling thread, if that is one of ours.
    const std::lock_guard lock(threads->mutex);
    for (tThreadEntry& entry : threads->entries) {
        if (entry.thread.joinable())
            threads->abandon(entry);
    }
}

int32_t TThread::start(void* argument)
{
    const std::lock_guard lock(threads->mutex);
    if (threads->stopsUnderWay > 0)
        return notStarted;
    threads->joinFinished();

    try {
        // Built in a list of its own, so a failed start leaves `entries` untouched. splice() then
        // moves the node but not the entry, so the thread's reference to it stays valid.
        std::list<tThreadEntry> added(1);
        tThreadEntry& entry = added.front();
        entry.thread = std::thread([this, argument, list = threads, &entry] {
            try {
                run(argument);
            } catch (...) {
                // Letting it pass would end the host.
            }
            // start() holds this mutex until the entry has its id and is listed, so even a thread
            // that ends at once waits here.
            const std::lock_guard lock(list->mutex);
            entry.finished = true;
            list->threadFinished.notify_all();
        });
        entry.id = entry.thread.get_id();
        threads->entries.splice(threads->entries.end(), added);
    } catch (const std::exception&) {
        return notStarted;
    }
    // Ids run from 1 to INT32_MAX and then begin again: INT32_MAX % INT32_MAX + 1 is 1.
    return threads->lastId = threads->lastId % INT32_MAX + 1;
}

void TThread::requestStop()
{
    const std::lock_guard lock(threads->mutex);
    threads->flagAll();
}

bool TThread::stopRequested() const
{
    const std::lock_guard lock(threads->mutex);
    return std::ranges::any_of(threads->entries, [](const tThreadEntry& entry) {
        return entry.isCaller() && entry.stopRequested;
    });
}

bool TThread::stop(uint32_t timeoutMs)
{
    std::unique_lock lock(threads->mutex);
    threads->flagAll();
    // The wait lets go of the mutex, so this makes start() refuse meanwhile. It is a count because
    // several stops may overlap.
    ++threads->stopsUnderWay;
    threads->threadFinished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return std::ranges::none_of(threads->entries, &tThreadEntry::isAwaited);
    });
    --threads->stopsUnderWay;

    threads->joinFinished();
    for (tThreadEntry& entry : threads->entries) {
        if (entry.isAwaited())
            threads->abandon(entry);
    }
    // Also false while a thread abandoned by an earlier stop() still runs.
    return std::ranges::all_of(threads->entries, &tThreadEntry::isCaller);
}
