/*
 * Serves one device to scripts: its processor, its memory and, on the computer, the ports and the
 * cartridge. An access arrives with a number from the tables below, which picks a host function or
 * a case of a switch. Drives get fixed answers for what they lack, so a script need not tell them
 * apart first.
 */
#include "plugins/cuebridge/classes/script_object.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

namespace {

enum Property { cpuProperty, memProperty, cartridgeMode = 50, devices, isAvailable };

constexpr tPropertyRow properties[] = {
    {u"cpu", cpuProperty, kvlConstant, objectOfClass(u"cpu5610")},
    {u"mem", memProperty, kvlConstant, objectOfClass(u"memory")},
    {u"cartridgeMode", cartridgeMode},
    {u"devices", devices, kvlConstant},
    {u"isAvailable", isAvailable, kvlConstant, emptyValue(kvlBool)},
};

// The numbers are the places in `functions`.
constexpr tMethodRow methods[] = {
    {u"setSerialPort", 0, u"( value as int )"},
    {u"setUserPort", 1, u"( value as int )"},
    {u"setCartridge", 2, u"( data as buffer, cartridgeMode as int=undef )"},
    {u"setSerialDevice", 3,
     u"( serialPort as int, serialDevice as int, createNew as bool, data as buffer=undef ) "
     u"as bool"},
    {u"getSerialDevice", 4, u"( serialPort as int ) as array"},
};

constexpr HostFunction* functions[] = {setSerialPort, setUserPort, setCartridge, setSerialDevice,
                                       getSerialDevice};

// The computer or a drive. Only the computer has ports and a cartridge.
class ScriptBoard final : public ScriptBase {
public:
    using ScriptBase::ScriptBase;

    Answer callMethod(int member, const CContentView& arguments) override
    {
        // For a drive this is the value false, not a refusal, so the script goes on without an
        // error.
        return isComputer() ? functions[member](arguments) : false;
    }

    Answer getProperty(int member, const CContentView&) override
    {
        constexpr int32_t noCartridge = 3;
        switch (member) {
        case cpuProperty:
            return CContent::copyOf(cpu);
        case memProperty:
            return CContent::copyOf(mem);
        case cartridgeMode:
            return isComputer() ? hostInt("cartridgeMode") : noCartridge;
        case devices:
            return isComputer() ? hostInt("devices") : 0;
        default:
            // The guard is a temporary: it lasts just long enough to tell whether the host will
            // select the device.
            return static_cast<bool>(CDeviceGuard(device));
        }
    }

    bool setProperty(int member, const CContentView& value, const CContentView&) override
    {
        // On a drive the new mode is dropped but still counts as served. Other members are
        // refused.
        if (member == cartridgeMode && isComputer())
            setHostInt("cartridgeMode", value.toInt());
        return member == cartridgeMode;
    }

private:
    // Both classes must have been declared before a board is made, or these stay undef for the
    // board's whole life.
    const CContent cpu = cpuClass.newObject(device);
    const CContent mem = memoryClass.newObject(device);
};

} // namespace

constinit tScriptClass boardClass{u"board", properties, methods, makeObject<ScriptBoard>};

} // namespace cuebridge
