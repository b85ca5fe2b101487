#pragma once

#include "engine/system/native/system_object.h"

namespace Korvane {

// The class Timer. The active timers of all scripts stand in one list, which only tick() advances.
class TSysTimer final : public TObjectSystem {
public:
    static constexpr int32_t noTimerActive = -1;
    // How soon the host is asked back while a thread of the engine may activate a timer.
    static constexpr int32_t activationPollMs = 10;

    static TSystemClass& systemClass();

    // Counts the time off every active timer, and fires those that are due, once each and on this
    // thread. Answers the milliseconds until the next one is due. It takes the engine's lock, and
    // waits for it while another thread runs engine code.
    static int32_t tick(int32_t elapsedMs);
    // Told by a thread that may activate a timer at any moment, such as a Server's, when it starts
    // and when it has ended. Until then, the tick does not tell the host that no timer is active.
    static void expectActivations(bool expected);

    TSysTimer();
    ~TSysTimer() override;

    TValue getValue() override { return interval; }
    bool setValue(const TValue& value) override;

    void activate(bool on);
    void setSingleShot(const TValue& value) { singleShot = value.toBool(); }

private:
    void init(const TValue& arguments) override { interval = arguments.toInt(); }

    bool isActive();
    void setActive(const TValue& value) { activate(value.toBool()); }
    void setInterval(const TValue& value);
    bool isSingleShot() const { return singleShot; }
    tErrorInfo timeout(const TValue& arguments, TValue& result, tCaller caller);
    void fire();

    int32_t interval = 0;
    bool singleShot = false;
};

} // namespace Korvane
