/*
 * Gives every script callback a number and, at the same position in a table, the name that the
 * script uses for it.
 */
#pragma once

#include <iterator>

namespace cuebridge {

// The functions of a script that the emulator's calls lead to.
enum class Event {
    reset,
    calc,
    eventEmulator,
    serialPortChanged,
    serialOpenChannel,
    serialCloseChannel,
    serialRecvData,
    serialRequestData,
    serialRecvDataItem,
    picture,
    sound,
    configInit,
    configChanged,
    memoryEventGet,
    memoryEventSet,
    interruptChanged,
    initCartridge,
    deinitialize,
    userPortChanged,
    breakPointEvent,
    requestPluginSnapshot,
    receivePluginSnapshot
};

// The enumerators count up from 0, so an event's value is also the index of its name:
// Event::picture is 9, and entry 9 is "Picture". A new event must go to the same place in both
// lists.
inline constexpr const char16_t* eventNames[] = {
    u"Reset",
    u"Calc",
    u"EventEmulator",
    u"SerialPortChanged",
    u"SerialOpenChannel",
    u"SerialCloseChannel",
    u"SerialRecvData",
    u"SerialRequestData",
    u"SerialRecvDataItem",
    u"Picture",
    u"Sound",
    u"ConfigInit",
    u"ConfigChanged",
    u"MemoryEventGet",
    u"MemoryEventSet",
    u"InterruptChanged",
    u"InitCartridge",
    u"Deinitialize",
    u"UserPortChanged",
    u"BreakPointEvent",
    u"RequestPluginSnapshot",
    u"ReceivePluginSnapshot",
};

constexpr size_t eventCount = std::size(eventNames);
// Ties the last enumerator to the table's length, here 21 + 1 == 22.
static_assert(static_cast<size_t>(Event::receivePluginSnapshot) + 1 == eventCount);

} // namespace cuebridge
