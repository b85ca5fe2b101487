#include "plugins/cuebridge/host.h"

#include "platform/encoding.h"
#include "plugins/common/host_record.h"

#include <atomic>

namespace cuebridge {

namespace {

// Like the record, this is not kept for each machine.
int currentDevice = emxDeviceComputer;

// The one callback that is made on other threads too, even while the record is being replaced.
std::atomic<decltype(tPluginHost::getPluginContext)> getPluginContext = nullptr;

constexpr tPluginHost absentHost()
{
    constexpr auto ignore = [](auto...) {};
    constexpr auto nothing = [](auto...) { return 0; };
    constexpr auto fail = [](auto...) {
        constexpr int noHost = 4;
        return noHost;
    };

    tPluginHost record{};
    record.reservedCallback = [] {};
    record.printText = ignore;
    record.setInterruptLine = ignore;
    record.getPluginContext = nothing;
    record.readSerialDevice = nothing;
    record.getMemoryTypeTable = []() -> const int* { return nullptr; };
    record.getVariable = [](const char*) -> void* {
        static uint64_t zero = 0;
        return &zero;
    };
    record.writeByte = fail;
    record.readByte = fail;
    record.addMemoryWatch = fail;
    record.removeMemoryWatch = fail;
    record.sendKey = fail;
    record.sendJoystick = fail;
    record.getCpuState = fail;
    record.restoreSnapshot = fail;
    record.storeSnapshot = fail;
    record.sendPaddles = fail;
    record.setVariable = fail;
    record.setCpuBreakpoint = fail;
    record.writeByteTyped = fail;
    record.readByteTyped = fail;
    record.selectDevice = fail;
    record.attachSerialDevice = fail;
    return record;
}

} // namespace

constinit tPluginHost hostRecord = absentHost();

void adoptHost(const tPluginHost& host)
{
    hostRecord = host;
    getPluginContext = host.getPluginContext;
}

bool askContextName(void*& name)
{
    const auto ask = getPluginContext.load();
    return ask && ask(&name) != 0;
}

void showText(std::u16string_view text)
{
    const std::string bytes = platform::toAnsi(text.substr(0, maxTextLength));
    hostRecord.printText(bytes.substr(0, maxTextLength).c_str());
}

int32_t hostInt(const char* name)
{
    return plugin::intVariable(hostRecord, name).value_or(0);
}

bool setHostInt(const char* name, int32_t value)
{
    return hostRecord.setVariable(name, &value) == 0;
}

bool selectDevice(int device)
{
    if (hostRecord.selectDevice(device) != 0)
        return false;
    currentDevice = device;
    return true;
}

CDeviceGuard::CDeviceGuard(int device)
    : previous(currentDevice), selected(device == currentDevice || selectDevice(device))
{}

CDeviceGuard::~CDeviceGuard()
{
    if (currentDevice != previous)
        selectDevice(previous);
}

} // namespace cuebridge
