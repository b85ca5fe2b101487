#include "engine/system/timer.h"

#include "engine/core/io/event.h"
#include "engine/system/events.h"

#include <algorithm>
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

struct tTimerList {
    std::vector<TUnknownPointerT<TSysTimer>> advance(int32_t elapsedMs)
    {
        std::vector<TUnknownPointerT<TSysTimer>> due;
        const std::lock_guard lock(entriesLock);
        for (auto& [timer, entry] : entries) {
            if (entry.advance(elapsedMs))
                due.emplace_back(timer);
        }
        return due;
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

int32_t TSysTimer::tick(int32_t elapsedMs)
{
    tTimerList& list = timerList();
    const tLockGuard lock(list.tickLock);
    // What is due is settled first: a timer that a handler stops or releases still fires.
    for (const auto& timer : list.advance(elapsedMs))
        timer->fire();
    return list.timeToNext();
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
