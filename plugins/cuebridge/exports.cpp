/*
 * Turns the host's calls into calls of a script's functions, and the script's answers into what
 * the host expects. EMX_Initialize makes a machine's context, later exports enter it for as long
 * as they run, and EMX_Deinitialize ends it. Port lines are kept in the context, so a read of them
 * is answered without running the script. EMX_Sound stands apart: it pins the context instead of
 * entering it and just stores the samples, which EMX_Calc later hands to the clock together with
 * the script.
 */
#include "plugins/common/export_guard.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/settings.h"
#include "plugins/cuebridge/startup.h"

#include <algorithm>

using namespace cuebridge;

namespace {

// Runs the body of an export in the calling machine's context. Without one, or if memory runs out,
// the export answers `otherwise`.
template <typename Result, typename Body>
Result inContext(Result otherwise, Body body)
{
    // The context is entered inside the guard, so an exception first unwinds through the
    // destructor of `entered`. The previous context is current again before `otherwise` goes back
    // to the host.
    return plugin::guarded(otherwise, [&]() -> Result {
        const CEnteredContext entered;
        tBridgeContext* context = entered.get();
        return context ? body(*context) : otherwise;
    });
}

template <typename Body>
void inContext(Body body)
{
    plugin::guarded([&] {
        const CEnteredContext entered;
        if (tBridgeContext* context = entered.get())
            body(*context);
    });
}

// The script gets a copy of the host's bytes, which it may keep and change.
CContent copyOf(const void* bytes, size_t size)
{
    return CContent::buffer({static_cast<const uint8_t*>(bytes), size});
}

int offerRead(CScript& script, uint16_t address, uint8_t& value)
{
    // Any number claims the read, cut to its low byte: 0x1FF gives 0xFF. Undef, a bool or a text
    // leaves `value` alone, and the host does its own read.
    const CContent answer = script.call(Event::memoryEventGet, uint32_t{address});
    if (!answer.isNumber())
        return emxNotHandled;
    value = static_cast<uint8_t>(answer.value());
    return emxHandled;
}

// A number is written in place of the value, by the host; true swallows the write.
int offerWrite(CScript& script, uint16_t address, uint8_t& value)
{
    // With 0x141 as the answer, `value` becomes 0x41 and the export still reports the write as not
    // handled, so the host carries it out with the new byte. Undef and false leave the byte as it
    // was.
    const CContent answer = script.call(Event::memoryEventSet, address, value);
    value = static_cast<uint8_t>(answer.numberOr(value));
    return answer.isBool() && answer.flag() ? emxHandled : emxNotHandled;
}

uint32_t saveBlock(CScript& script, std::span<uint8_t> room)
{
    const CContent answer = script.call(Event::requestPluginSnapshot);
    // `block` points into `answer`, which therefore has to live until the copy is done. A block
    // larger than the room is not cut: nothing is written and the size is 0, the same as for an
    // answer that holds no bytes.
    const auto block = answer.bytes();
    if (block.size() > room.size())
        return 0;
    std::ranges::copy(block, room.begin());
    return static_cast<uint32_t>(block.size());
}

} // namespace

int EMX_InterfaceVersion()
{
    return emxInterfaceVersion;
}

int EMX_Initialize(tPluginHost* host)
{
    return plugin::guarded(false, [&] { return startMachine(*host); }) ? emxAccepted : emxRefused;
}

void EMX_Deinitialize()
{
    // Entered by hand and not through inContext, since end() needs the entered object. The
    // script's last call has a guard of its own, so end() follows even if that call throws. The
    // context itself is deleted by a destructor, once no export is running in it.
    CEnteredContext entered;
    if (tBridgeContext* context = entered.get()) {
        plugin::guarded([&] { context->script.call(Event::deinitialize); });
        entered.end();
    }
}

int EMX_Configuration(int command, tPluginConfig* config)
{
    inContext([&](tBridgeContext& context) {
        if (command == emxConfigDescribe)
            describeSettings(context.script, *config);
        else if (command == emxConfigApply)
            applySettings(context.script, *config);
    });
    return 0;
}

void EMX_Reset()
{
    inContext([](tBridgeContext& context) {
        // Cleared before the handler runs, so that whatever is set during the handler stays.
        context.joystickState = {};
        context.script.call(Event::reset);
    });
}

void EMX_Calc(uint32_t cycles)
{
    inContext([&](tBridgeContext& context) {
        context.clock.advance(cycles, context.script, context.sound);
    });
}

void EMX_Event(int type, int value)
{
    inContext(
        [&](tBridgeContext& context) { context.script.call(Event::eventEmulator, type, value); });
}

void EMX_Picture(int format, int width, int height, const void* pixels)
{
    inContext([&](tBridgeContext& context) {
        // Asking first spares the copy of a whole picture when the script has no handler. Negative
        // sides have to go here, as they would turn into huge numbers in the unsigned product
        // below.
        if (!context.script.definesAny(Event::picture) || width < 0 || height < 0)
            return;
        // Four bytes per pixel for RGB and one otherwise: 384 x 272 in RGB makes 417792. Even the
        // largest int sides times 4 stay below 2^64, so the product cannot wrap before it is
        // compared with the limit.
        const uint64_t size = uint64_t(width) * height * (format == emxPictureRgb ? 4 : 1);
        if (size <= CContent::maxBufferSize)
            context.script.call(Event::picture, format, width, height, copyOf(pixels, size));
    });
}

void EMX_Sound(int format, int sampleRate, int count, const void* samples)
{
    plugin::guarded([&] {
        // The pin holds the lock of the context list, which keeps the context from being unlisted
        // and deleted during the append. No script may run under it: a context that was added or
        // ended meanwhile would wait for the same lock.
        const CPinnedContext pinned;
        if (tBridgeContext* context = pinned.get())
            context->sound.append(format, sampleRate, count, samples);
    });
}

int EMX_MemoryEvent(uint16_t address, uint8_t* value, int write, int /*peek*/)
{
    return inContext<int>(emxNotHandled, [&](tBridgeContext& context) -> int {
        if (write == 0)
            return offerRead(context.script, address, *value);
        // A `write` other than 0 and 1 is left to the host without asking the script.
        return write == 1 ? offerWrite(context.script, address, *value) : emxNotHandled;
    });
}

uint32_t EMX_PluginSnapshot(int kind, void* buffer, uint32_t size)
{
    return inContext(0u, [&](tBridgeContext& context) {
        if (kind == emxSnapshotSave)
            return saveBlock(context.script, {static_cast<uint8_t*>(buffer), size});
        // Loading answers 0 whether or not the script takes the block; a size is reported for
        // saving alone.
        if (kind == emxSnapshotLoad && context.script.definesAny(Event::receivePluginSnapshot))
            context.script.call(Event::receivePluginSnapshot, copyOf(buffer, size));
        return 0u;
    });
}

const uint8_t* EMX_InitCartridge(int* mode, int* flag)
{
    return inContext<const uint8_t*>(nullptr, [&](tBridgeContext& context) -> const uint8_t* {
        if (!context.script.definesAny(Event::initCartridge))
            return nullptr;
        // `answer` is gone when the lambda returns, whereas cartridgeImage lives as long as the
        // context. The pointer for the host therefore has to come from insert().
        const CContent answer = context.script.call(Event::initCartridge);
        return context.cartridgeImage.insert(answer, *mode, *flag);
    });
}

void EMX_InterruptChanged(int line, int state)
{
    inContext([&](tBridgeContext& context) {
        context.script.call(Event::interruptChanged, line, state == 1);
    });
}

// Scripts get a fixed text in place of the host's.
void EMX_BreakPointEvent(const tCpuState* cpu)
{
    inContext([&](tBridgeContext& context) {
        if (context.script.definesAny(Event::breakPointEvent))
            context.script.call(Event::breakPointEvent, describeCpu(*cpu, "breakPoint"));
    });
}

int EMX_GetUserPort()
{
    return inContext(0, [](tBridgeContext& context) { return context.userPortOut; });
}

void EMX_SetUserPort(int lines, uint32_t /*cycles*/)
{
    inContext([&](tBridgeContext& context) {
        // The new lines are stored before the script is called, so a nested report of the same
        // lines finds no change and ends there.
        if (std::exchange(context.userPortIn, lines) != lines)
            context.script.call(Event::userPortChanged, lines);
    });
}

uint8_t EMX_GetSerialPort()
{
    return inContext<uint8_t>(0, [](tBridgeContext& context) { return context.serialLinesOut; });
}

void EMX_SetSerialPort(uint8_t lines)
{
    inContext([&](tBridgeContext& context) {
        // Lines start as 0x1F, so a first report of 0x1F calls nothing, while 0x1E after it does.
        if (std::exchange(context.serialLinesIn, lines) != lines)
            context.script.call(Event::serialPortChanged, lines);
    });
}

void EMX_SerialOpenChannel(int channel, const uint8_t* name, int nameLength, int extra)
{
    inContext([&](tBridgeContext& context) {
        // A negative length would become an enormous size in the span.
        if (nameLength >= 0)
            context.serialBus.open(channel, std::span(name, nameLength), extra);
    });
}

void EMX_SerialCloseChannel(int channel)
{
    inContext([&](tBridgeContext& context) { context.serialBus.close(channel); });
}

void EMX_SerialRecvData(int channel, const uint8_t* data, int length, int eoi)
{
    inContext([&](tBridgeContext& context) {
        if (length >= 0)
            context.serialBus.receive(channel, std::span(data, length), eoi == 1);
    });
}

int EMX_SerialRequestData(int channel, uint8_t* buffer, int max, int* last)
{
    return inContext(0, [&](tBridgeContext& context) {
        return max >= 0 ? context.serialBus.send(channel, std::span(buffer, max), *last) : 0;
    });
}
