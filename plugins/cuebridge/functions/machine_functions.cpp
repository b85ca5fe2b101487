/*
 * Carries out the script's requests about processors, interrupts, host variables, snapshots and
 * text output. Each function checks the shape of its arguments, passes plain values to the host's
 * record of functions and turns the status or data that comes back into a value for the script.
 * The property calcTime is the exception: it is kept by the clock of the current context.
 */
#include "engine/core/ascii.h"
#include "platform/encoding.h"
#include "plugins/common/host_record.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

namespace {

// The one property that is the plugin's own.
constexpr std::string_view calcTimeName = "calcTime";

// A name that is too long is not cut, as it might then name something else.
std::optional<std::string> variableName(const CContentView& name)
{
    if (!name.isString())
        return std::nullopt;
    // The length is measured after the conversion, because a character can take more than one byte
    // in an ANSI code page.
    std::string bytes = platform::toAnsi(name.text());
    return bytes.size() <= maxTextLength ? std::optional(std::move(bytes)) : std::nullopt;
}

} // namespace

CContent describeCpu(const tCpuState& state, const char* text)
{
    // Scripts find the fields by position: six values at 0 to 5, the text at 6 and the number at
    // 7. Reordering them would break scripts.
    return CContent::array(state.value1, state.value2, state.value3, state.value4, state.value5,
                           state.value6, CContent::hostText(text), state.number);
}

CContent cpuInfo(const CContentView& device)
{
    tCpuState state{};
    if (hostRecord.getCpuState(&state, device.numberOr(emxDeviceComputer)) != 0)
        return {};
    return describeCpu(state, state.text);
}

CContent setInterrupt(const CContentView& arguments)
{
    if (arguments.size() < 2)
        return false;
    hostRecord.setInterruptLine(arguments[0].value(), arguments[1].flag());
    return true;
}

CContent setBreakPoint(const CContentView& arguments)
{
    // A missing element reads as undef and gives address 0, so this may come before the size
    // check, which still keeps the host from being called. The address is cut to 16 bits: 0x1C000
    // becomes 0xC000.
    const auto address = static_cast<uint16_t>(arguments[0].value());
    return arguments.size() >= 2 && hostRecord.setCpuBreakpoint(address, arguments[1].flag()) == 0;
}

CContent setDeviceContext(const CContentView& device)
{
    return device.isNumber() && selectDevice(device.value());
}

int32_t calcTime()
{
    const tBridgeContext* context = currentContext();
    return context ? context->clock.calcTimeMs() : 0;
}

bool setCalcTime(const CContentView& milliseconds)
{
    tBridgeContext* context = currentContext();
    if (context)
        context->clock.setCalcTimeMs(milliseconds.toFloat());
    return context != nullptr;
}

CContent getProperty(const CContentView& argument)
{
    const auto name = variableName(argument);
    if (!name)
        return {};
    if (equalsIgnoringCase(*name, calcTimeName))
        return calcTime();

    // The host returns an untyped pointer, and these two names are the ones read as text. Every
    // other name goes on to be read as an int.
    if (equalsIgnoringCase(*name, "author") || equalsIgnoringCase(*name, "version")) {
        const auto* text = static_cast<const char*>(hostRecord.getVariable(name->c_str()));
        return text ? CContent::hostText(text) : CContent();
    }
    const auto number = plugin::intVariable(hostRecord, name->c_str());
    return number ? CContent(*number) : CContent();
}

// Unlike the classes' setters, this passes a double.
CContent setProperty(const CContentView& arguments)
{
    const auto name = variableName(arguments[0]);
    if (!name || arguments.size() < 2)
        return false;
    if (equalsIgnoringCase(*name, calcTimeName))
        return setCalcTime(arguments[1]);

    // The host gets the address of this local, which is valid just for the length of the call.
    const double value = arguments[1].toFloat();
    return hostRecord.setVariable(name->c_str(), &value) == 0;
}

CContent loadSnapshot(const CContentView& snapshot)
{
    const auto bytes = snapshot.bytes();
    return snapshot.isBuffer() &&
           hostRecord.restoreSnapshot(bytes.data(), static_cast<int>(bytes.size())) == 0;
}

// Scripts get the whole buffer that was offered, however little of it the host has filled.
CContent saveSnapshot(const CContentView&)
{
    constexpr int firstOffer = 0x40000;
    // In and out: the room offered, then the size that the host reports. If it refuses 0x40000
    // bytes and reports 0x50000, the buffer grows to that and is offered once more. A refusal
    // without a larger size gives undef.
    int length = firstOffer;
    std::vector<uint8_t> snapshot(length);
    bool stored = hostRecord.storeSnapshot(snapshot.data(), &length) == 0;
    if (!stored && length > firstOffer) {
        snapshot.assign(length, 0);
        stored = hostRecord.storeSnapshot(snapshot.data(), &length) == 0;
    }
    return stored ? CContent::buffer(snapshot) : CContent();
}

CContent textOut(const CContentView& value)
{
    // The converted text is a temporary that lives until showText returns, so the view into it
    // holds for the call.
    if (!value.isUndef())
        showText(CContent::converted(value, kvlString).text());
    return {};
}

} // namespace cuebridge
