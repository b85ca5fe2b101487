#include "engine/system/timer.h"

#include "engine/core/io/engine_lock.h"
#include "engine/language/runtime/call_context.h"
#include "engine/system/events.h"

#include <algorithm>
#include <atomic>
#include <map>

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

// The active timers of all scripts. Like the timers themselves, it is used under the engine's lock.
struct tTimerList {
    // What is due now, each with a reference for the tick, so that it fires even if a handler that
    // runs before it stops or releases it.
    std::vector<TUnknownPointerT<TSysTimer>> advance(int32_t elapsedMs)
    {
        std::vector<TUnknownPointerT<TSysTimer>> due;
        for (auto& [timer, entry] : entries) {
            if (entry.advance(elapsedMs))
                due.emplace_back(timer);
        }
        return due;
    }

    int32_t timeToNext() const
    {
        if (entries.empty())
            return TSysTimer::noTimerActive;
        int32_t least = INT32_MAX;
        for (const auto& [timer, entry] : entries)
            least = std::min(least, entry.remaining);
        // A timer with a negative interval is overdue from the start.
        return least == TSysTimer::noTimerActive ? 0 : least;
    }

    std::map<TSysTimer*, tTimerEntry> entries;
    // Read by a tick beside the threads that count themselves here, without the lock.
    std::atomic<int32_t> activators = 0;
};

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

TSysTimer::TSysTimer() : TObjectSystem(systemClass()) {}

TSysTimer::~TSysTimer()
{
    timerList().entries.erase(this);
}

// A handler may yield the lock, and a tick on another thread may then run before this one ends:
// each fires what its own time made due.
int32_t TSysTimer::tick(int32_t elapsedMs)
{
    const std::lock_guard entered(TEngineLock::engine());
    tTimerList& list = timerList();
    for (const TUnknownPointerT<TSysTimer>& timer : list.advance(elapsedMs))
        timer->fire();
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
    if (on)
        timerList().entries.try_emplace(this, interval, interval);
    else
        timerList().entries.erase(this);
}

bool TSysTimer::isActive()
{
    return timerList().entries.contains(this);
}

void TSysTimer::setInterval(const TValue& value)
{
    interval = value.toInt();
    if (const auto entry = timerList().entries.find(this); entry != timerList().entries.end())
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
