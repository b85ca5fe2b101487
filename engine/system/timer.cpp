#include "engine/system/timer.h"

#include "engine/core/io/event.h"
#include "engine/language/program/script.h"
#include "engine/language/runtime/call_context.h"
#include "engine/system/events.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

namespace Korvane {
namespace {

struct tTimerEntry {
    // True if the timer is due. The overshoot counts towards the next interval, but however late
    // the tick is, no more than one further firing is owed.
    bool advance(int32_t elapsedMs)
    {
        const int64_t left = int64_t{remaining} - elapsedMs;
        const bool isDue = left <= 0;
        remaining =
            static_cast<int32_t>(std::clamp<int64_t>(isDue ? left + interval : left, 0, INT32_MAX));
        return isDue;
    }

    int32_t remaining;
    int32_t interval;
};

// A timer that has fallen due, and the lock under which its count may be touched.
struct tDueTimer {
    TSysTimer* timer;
    std::shared_ptr<TScriptLock> lock;
};

struct tTimerList {
    // The timers stay pending until claim() or their end, whichever comes first.
    std::vector<tDueTimer> advance(int32_t elapsedMs)
    {
        std::vector<tDueTimer> due;
        const std::lock_guard lock(entriesLock);
        for (auto& [timer, entry] : entries) {
            if (entry.advance(elapsedMs)) {
                due.push_back({timer, timer->lockOfScript()});
                pending.insert(timer);
            }
        }
        return due;
    }

    // The timer with a reference for the caller, unless it has ended since it fell due. The caller
    // holds the timer's script lock, so that nothing else changes its count meanwhile.
    TUnknownPointerT<TSysTimer> claim(TSysTimer* timer)
    {
        const std::lock_guard lock(entriesLock);
        const auto found = pending.find(timer);
        if (found == pending.end())
            return nullptr;
        pending.erase(found);
        return timer;
    }

    // A timer whose script is busy on another thread is due again at the next tick.
    void postpone(TSysTimer* timer)
    {
        const std::lock_guard lock(entriesLock);
        if (const auto found = pending.find(timer); found != pending.end())
            pending.erase(found);
        if (const auto entry = entries.find(timer); entry != entries.end())
            entry->second.remaining = 0;
    }

    void forget(TSysTimer* timer)
    {
        const std::lock_guard lock(entriesLock);
        entries.erase(timer);
        pending.erase(timer);
    }

    int32_t timeToNext()
    {
        const std::lock_guard lock(entriesLock);
        if (entries.empty())
            return TSysTimer::noTimerActive;
        int32_t least = INT32_MAX;
        for (const auto& [timer, entry] : entries)
            least = std::min(least, entry.remaining);
        // A timer with a negative interval is overdue from the start.
        return least == TSysTimer::noTimerActive ? 0 : least;
    }

    // Held for a whole tick, so that the handlers of two threads never overlap.
    tCriticalLock tickLock;
    // Never held while a script runs: a handler may be waiting for a thread that needs it.
    std::mutex entriesLock;
    std::map<TSysTimer*, tTimerEntry> entries;
    // Due in a tick that runs, and not yet claimed. A tick within a handler may add one twice.
    std::multiset<TSysTimer*> pending;
    std::atomic<int32_t> activators = 0;
};

std::shared_ptr<TScriptLock> lockOfRunningScript()
{
    for (const tCallContext* context = tThreadState::current().innermost; context;
         context = context->enclosing) {
        if (context->script)
            return context->script->sharedLock();
    }
    return nullptr;
}

tTimerList& timerList()
{
    static TImmortal<tTimerList> list;
    return *list;
}

} // namespace

TSystemClass& TSysTimer::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        property<&TSysTimer::isActive, &TSysTimer::setActive>(u"active", TValueType::boolean),
        property<&TSysTimer::getValue, &TSysTimer::setInterval>(
            u"interval", TValueType::int32, MemberFlag::defaultMember | MemberFlag::constructor),
        property<&TSysTimer::isSingleShot, &TSysTimer::setSingleShot>(u"singleShot",
                                                                      TValueType::boolean),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&TSysTimer::timeout>(u"timeout", u"()", {}, MethodFlag::event),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Timer", properties, methods, instanceOf<TSysTimer>});
    return *described;
}

TSysTimer::TSysTimer() : TObjectSystem(systemClass()), scriptLock(lockOfRunningScript()) {}

TSysTimer::~TSysTimer()
{
    timerList().forget(this);
}

int32_t TSysTimer::tick(int32_t elapsedMs)
{
    tTimerList& list = timerList();
    const tLockGuard ticking(list.tickLock);
    // What is due is settled first: a timer that a handler stops or releases still fires. The
    // scripts of the due timers stay locked until all have fired.
    // The locks outlive the timers, which may be the last to hold them.
    const std::vector<tDueTimer> due = list.advance(elapsedMs);
    std::vector<std::unique_lock<TScriptLock>> locked;
    std::vector<TUnknownPointerT<TSysTimer>> firing;
    for (const auto& [timer, lock] : due) {
        std::unique_lock<TScriptLock> held;
        if (lock) {
            held = std::unique_lock(*lock, std::try_to_lock);
            if (!held) {
                list.postpone(timer);
                continue;
            }
        }
        if (TUnknownPointerT<TSysTimer> claimed = list.claim(timer)) {
            firing.push_back(std::move(claimed));
            if (held)
                locked.push_back(std::move(held));
        }
    }
    for (const auto& timer : firing)
        timer->fire();
    // The references go while their scripts are still held, the locks in the opposite order.
    firing.clear();
    while (!locked.empty())
        locked.pop_back();
    // Looked at first: a thread that has ended has activated its timer before.
    const bool mayActivate = list.activators.load() > 0;
    const int32_t next = list.timeToNext();
    if (mayActivate && (next == noTimerActive || next > activationPollMs))
        return activationPollMs;
    return next;
}

void TSysTimer::expectActivations(bool expected)
{
    timerList().activators += expected ? 1 : -1;
}

bool TSysTimer::setValue(const TValue& value)
{
    setInterval(value);
    return true;
}

void TSysTimer::activate(bool on)
{
    tTimerList& list = timerList();
    const std::lock_guard lock(list.entriesLock);
    if (on)
        list.entries.try_emplace(this, interval, interval);
    else
        list.entries.erase(this);
}

bool TSysTimer::isActive()
{
    tTimerList& list = timerList();
    const std::lock_guard lock(list.entriesLock);
    return list.entries.contains(this);
}

void TSysTimer::setInterval(const TValue& value)
{
    interval = value.toInt();
    tTimerList& list = timerList();
    const std::lock_guard lock(list.entriesLock);
    if (const auto entry = list.entries.find(this); entry != list.entries.end())
        entry->second = {interval, interval};
}

tErrorInfo TSysTimer::timeout(const TValue&, TValue& result, tCaller caller)
{
    return raiseEvent(eventTarget, u"timeout", {}, result, caller);
}

void TSysTimer::fire()
{
    if (singleShot)
        activate(false);
    TValue ignored;
    timeout({}, ignored, {});
}

} // namespace Korvane
