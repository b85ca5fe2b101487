/*
 * Serves the registers and the stack of a device's processor. Registers are variables of the host,
 * found by using the property's number as an index. An access first selects the device with a
 * guard, because the calls to the host name no device, and the guard holds until the answer is
 * ready. Pushing and popping read the stack pointer once, count on a copy and store it at the end.
 */
#include "plugins/cuebridge/classes/script_object.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

namespace {

// The order matters twice: members up to `status` can be written, and those up to `frequency` are
// places in `variableNames`.
enum Property {
    a,
    x,
    y,
    program,
    stack,
    status,
    interruptMask,
    interruptDriverMask,
    frequency,
    command
};

enum Method { setInterruptMethod, setBreakPointMethod, pushStackMethod, popStackMethod };

constexpr tPropertyRow properties[] = {
    {u"a", a},
    {u"x", x},
    {u"y", y},
    {u"program", program},
    {u"stack", stack},
    {u"status", status},
    {u"interruptMask", interruptMask, kvlConstant},
    {u"interruptDriverMask", interruptDriverMask, kvlConstant},
    {u"frequency", frequency, kvlConstant},
    {u"command", command, kvlConstant, emptyValue(kvlString)},
};

constexpr tMethodRow methods[] = {
    {u"setInterrupt", setInterruptMethod, u"( interruptType as int, active as bool ) as bool"},
    {u"setBreakPoint", setBreakPointMethod, u"( address as int, enable as bool ) as bool"},
    {u"pushStack", pushStackMethod, u"( value as int, is16bit as bool=false )"},
    {u"popStack", popStackMethod, u"( is16bit as bool=false ) as int"},
};

// The host's variables, by property.
constexpr const char* variableNames[] = {
    "cpu_akku",
    "cpu_x",
    "cpu_y",
    "cpu_program",
    "cpu_stack",
    "cpu_status",
    "cpu_interruptMask",
    "cpu_interruptDriverMask",
    "frequency",
};

// Only the address wraps within the page. The host is told a stack pointer of -1 or 256 as it is.
uint16_t stackAddress(uint32_t stackPointer)
{
    // A pointer of -1 gives 0x1FF, and 256 gives 0x100.
    return 0x100 | (stackPointer & 0xFF);
}

Answer pushStack(const CContentView& arguments)
{
    // With fewer than two arguments the view itself is taken as the value.
    const int32_t value = (arguments.size() >= 2 ? arguments[0] : arguments).toInt();
    const bool is16bit = arguments[1].flag();
    if (value > (is16bit ? 0xFFFF : 0xFF))
        return refused;

    // The high byte goes first and so ends at the higher address. With the pointer at 0xFF,
    // pushing 0x1234 puts 0x12 at 0x1FF and 0x34 at 0x1FE, and leaves 0xFD.
    uint32_t stackPointer = hostInt(variableNames[stack]);
    if (is16bit)
        hostRecord.writeByte(stackAddress(stackPointer--), static_cast<uint8_t>(value >> 8));
    hostRecord.writeByte(stackAddress(stackPointer--), static_cast<uint8_t>(value));
    setHostInt(variableNames[stack], static_cast<int32_t>(stackPointer));
    // An empty content is a success without a value, unlike `refused`.
    return CContent();
}

CContent popStack(const CContentView& argument)
{
    // Any other kind of value pops a single byte.
    const bool is16bit = (argument.isBool() || argument.isInt()) && argument.flag();
    uint32_t stackPointer = hostInt(variableNames[stack]);
    uint8_t low = 0;
    uint8_t high = 0;
    // The pointer stands at the next free place, so it moves before the read. From 0xFD this takes
    // 0x34 at 0x1FE, then 0x12 at 0x1FF, which makes 0x1234 again and leaves 0xFF.
    hostRecord.readByte(stackAddress(++stackPointer), &low, false);
    if (is16bit)
        hostRecord.readByte(stackAddress(++stackPointer), &high, false);
    setHostInt(variableNames[stack], static_cast<int32_t>(stackPointer));
    return high << 8 | low;
}

// The processor of a device. While the host will not select that device, it does nothing.
class ScriptCpu5610 final : public ScriptBase {
public:
    using ScriptBase::ScriptBase;

    Answer callMethod(int member, const CContentView& arguments) override
    {
        const CDeviceGuard selected(device);
        if (!selected)
            return false;

        switch (member) {
        case setInterruptMethod:
            return setInterrupt(arguments);
        case setBreakPointMethod:
            return setBreakPoint(arguments);
        case pushStackMethod:
            return pushStack(arguments);
        default:
            return popStack(arguments);
        }
    }

    Answer getProperty(int member, const CContentView&) override
    {
        const CDeviceGuard selected(device);
        if (!selected)
            return 0;
        // `command` has no host variable; its number would lie past the end of the names.
        if (member != command)
            return hostInt(variableNames[member]);

        tCpuState state{};
        const bool known = hostRecord.getCpuState(&state, device) == 0;
        return known ? CContent::hostText(state.text) : CContent();
    }

    bool setProperty(int member, const CContentView& value, const CContentView&) override
    {
        if (member > status)
            return false;
        // If the device cannot be selected the value is dropped, yet the assignment counts as
        // served.
        if (const CDeviceGuard selected{device})
            setHostInt(variableNames[member], value.toInt());
        return true;
    }
};

} // namespace

constinit tScriptClass cpuClass{u"cpu5610", properties, methods, makeObject<ScriptCpu5610>};

} // namespace cuebridge
