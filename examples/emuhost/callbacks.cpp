#include "examples/emuhost/callbacks.h"

#include "examples/emuhost/machine.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace emuhost {

namespace {

constexpr int succeeded = 0;
constexpr int failed = 1;

CMachine& machine()
{
    return CPlugin::caller().machine;
}

template <typename First, typename... Rest>
void append(std::vector<std::string>& calls, const char* name, First first, Rest... rest)
{
    // The unary plus makes a byte print as a number.
    std::ostringstream text;
    text << name << '(' << +first;
    ((text << ", " << +rest), ...);
    calls.push_back(text.str() + ')');
}

// Notes a callback, and answers the machine that it is meant for.
template <Trace level = Trace::actions, typename... Arguments>
CMachine& note(const char* name, Arguments... arguments)
{
    CMachine& target = machine();
    if (target.trace >= level)
        append(target.calls, name, arguments...);
    return target;
}

tDevice* findDevice(int device)
{
    const bool present =
        device >= 0 && device < emxDeviceCount && machine().devices[device].present;
    return present ? &machine().devices[device] : nullptr;
}

int getPluginContext(void** context)
{
    void* own = CPlugin::caller().record.pluginContext;
    if (own)
        *context = own;
    return own != nullptr;
}

int writeByte(uint16_t address, uint8_t value)
{
    note<Trace::accesses>("writeByte", address, value).write(address, value);
    return succeeded;
}

int readByte(uint16_t address, uint8_t* value, int peek)
{
    *value = note<Trace::accesses>("readByte", address, peek).read(address, peek);
    return succeeded;
}

// Only the computer has a bus with watches on it. A drive's processor sees plain RAM.
bool isBusAccess(int device, int memoryType)
{
    return device == emxDeviceComputer && memoryType == emxMemoryMapped;
}

uint8_t* findByte(uint16_t address, int device, int memoryType)
{
    tDevice* owner = findDevice(device);
    if (!owner || memoryType < 0 || memoryType > emxMemoryMapped)
        return nullptr;
    return &owner->memory(memoryType == emxMemoryMapped ? emxMemoryRam : memoryType)[address];
}

int writeByteTyped(uint16_t address, uint8_t value, int device, int memoryType)
{
    note<Trace::accesses>("writeByteTyped", address, value, device, memoryType);
    if (isBusAccess(device, memoryType))
        machine().write(address, value);
    else if (uint8_t* byte = findByte(address, device, memoryType))
        *byte = value;
    else
        return failed;
    return succeeded;
}

int readByteTyped(uint16_t address, uint8_t* value, int peek, int device, int memoryType)
{
    note<Trace::accesses>("readByteTyped", address, peek, device, memoryType);
    if (isBusAccess(device, memoryType))
        *value = machine().read(address, peek);
    else if (const uint8_t* byte = findByte(address, device, memoryType))
        *value = *byte;
    else
        return failed;
    return succeeded;
}

const int* getMemoryTypeTable()
{
    return machine().memoryTypes.data();
}

int setWatch(uint32_t start, uint32_t length, bool watched)
{
    if (start + length > addressSpace)
        return failed;
    for (uint32_t address = start; address < start + length; ++address)
        CPlugin::caller().watched[address] = watched;
    return succeeded;
}

int addMemoryWatch(uint16_t start, uint16_t length)
{
    note("addMemoryWatch", start, length);
    return setWatch(start, length, true);
}

int removeMemoryWatch(uint16_t start, uint16_t length)
{
    note("removeMemoryWatch", start, length);
    return setWatch(start, length, false);
}

// With no processor to react to them, input and breakpoints are only noted.
int sendKey(int virtualKey, int keyDown)
{
    note("sendKey", virtualKey, keyDown);
    return succeeded;
}

int sendJoystick(int port, int state)
{
    note("sendJoystick", port, state);
    return succeeded;
}

int sendPaddles(int port, uint8_t x, uint8_t y)
{
    note("sendPaddles", port, x, y);
    return succeeded;
}

int setCpuBreakpoint(uint16_t address, int enable)
{
    note("setCpuBreakpoint", address, enable);
    return succeeded;
}

void printText(const char* text)
{
    machine().printText(text);
}

void setInterruptLine(int line, int active)
{
    note("setInterruptLine", line, active);
    if (line == emxLineIrq || line == emxLineNmi)
        machine().setInterruptLine(line, active);
}

int getCpuState(tCpuState* state, int device)
{
    tDevice* owner = findDevice(device);
    if (!owner)
        return failed;

    const auto value = [&](const char* name) { return std::get<int32_t>(owner->variables[name]); };
    *state = {};
    state->value1 = value("cpu_akku");
    state->value2 = value("cpu_status");
    state->value3 = value("cpu_program");
    state->value4 = value("cpu_x");
    state->value5 = value("cpu_y");
    state->value6 = value("cpu_stack");
    state->text = "NOP";
    state->number = device;
    return succeeded;
}

int restoreSnapshot(const void* data, int length)
{
    note("restoreSnapshot", length);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return length >= 0 && machine().loadSnapshot({bytes, bytes + length}) ? succeeded : failed;
}

// Fills a buffer whose capacity comes in `length`, which in any case receives the size of the
// bytes.
int handOver(std::span<const uint8_t> bytes, void* buffer, int* length)
{
    const int capacity = std::exchange(*length, static_cast<int>(bytes.size()));
    if (*length > capacity)
        return failed;
    std::ranges::copy(bytes, static_cast<uint8_t*>(buffer));
    return succeeded;
}

int storeSnapshot(void* buffer, int* length)
{
    return handOver(note("storeSnapshot", *length).saveSnapshot(), buffer, length);
}

Variable* findVariable(std::string_view name)
{
    CMachine& target = machine();
    for (Variables* scope : {&target.devices[target.selectedDevice].variables, &target.variables}) {
        if (const auto entry = scope->find(name); entry != scope->end())
            return &entry->second;
    }
    return nullptr;
}

void* getVariable(const char* name)
{
    Variable* variable = findVariable(name);
    if (auto* text = std::get_if<std::string>(variable))
        return text->data();
    return variable ? std::visit([](auto& value) -> void* { return &value; }, *variable) : nullptr;
}

template <typename Number>
bool assign(const char* name, const void* value)
{
    auto* number = std::get_if<Number>(findVariable(name));
    if (number) {
        std::memcpy(number, value, sizeof *number);
        note("setVariable", name, *number);
    }
    return number != nullptr;
}

int setVariable(const char* name, const void* value)
{
    return assign<int32_t>(name, value) || assign<double>(name, value) ? succeeded : failed;
}

int selectDevice(int device)
{
    note("selectDevice", device);
    if (!findDevice(device))
        return failed;
    machine().selectedDevice = device;
    return succeeded;
}

int attachSerialDevice(int serialPort, int serialDevice, int createNew, const void* data,
                       int length)
{
    note("attachSerialDevice", serialPort, serialDevice, createNew, length);
    if (length < 0)
        return failed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    machine().serialImages[serialPort].assign(bytes, bytes + length);
    return succeeded;
}

int readSerialDevice(int serialPort, void* buffer, int* length)
{
    const auto& images = note("readSerialDevice", serialPort, *length).serialImages;
    if (const auto image = images.find(serialPort); image != images.end())
        return handOver(image->second, buffer, length);
    *length = 0;
    return failed;
}

} // namespace

tPluginHost makeHostRecord()
{
    tPluginHost record{};
    record.size = sizeof record;
    record.hostVersion = emxInterfaceVersion;
    record.reservedCallback = [] {};
    record.getPluginContext = getPluginContext;
    record.writeByte = writeByte;
    record.readByte = readByte;
    record.addMemoryWatch = addMemoryWatch;
    record.removeMemoryWatch = removeMemoryWatch;
    record.sendKey = sendKey;
    record.sendJoystick = sendJoystick;
    record.printText = printText;
    record.setInterruptLine = setInterruptLine;
    record.getCpuState = getCpuState;
    record.restoreSnapshot = restoreSnapshot;
    record.storeSnapshot = storeSnapshot;
    record.getVariable = getVariable;
    record.sendPaddles = sendPaddles;
    record.setVariable = setVariable;
    record.setCpuBreakpoint = setCpuBreakpoint;
    record.getMemoryTypeTable = getMemoryTypeTable;
    record.writeByteTyped = writeByteTyped;
    record.readByteTyped = readByteTyped;
    record.selectDevice = selectDevice;
    record.attachSerialDevice = attachSerialDevice;
    record.readSerialDevice = readSerialDevice;
    return record;
}

} // namespace emuhost
