#include "plugins/common/instance.h"

namespace plugin {

namespace {

constexpr int failed = 1;

} // namespace

void silence(tPluginHost& record)
{
    record.getPluginContext = [](void**) { return 0; };
    record.writeByte = [](uint16_t, uint8_t) { return failed; };
    record.readByte = [](uint16_t, uint8_t*, int) { return failed; };
    record.addMemoryWatch = [](uint16_t, uint16_t) { return failed; };
    record.removeMemoryWatch = [](uint16_t, uint16_t) { return failed; };
    record.sendKey = [](int, int) { return failed; };
    record.sendJoystick = [](int, int) { return failed; };
    record.printText = [](const char*) {};
    record.setInterruptLine = [](int, int) {};
    record.getCpuState = [](tCpuState*, int) { return failed; };
    record.restoreSnapshot = [](const void*, int) { return failed; };
    record.storeSnapshot = [](void*, int*) { return failed; };
    record.getVariable = [](const char*) -> void* { return nullptr; };
    record.sendPaddles = [](int, uint8_t, uint8_t) { return failed; };
    record.setVariable = [](const char*, const void*) { return failed; };
    record.setCpuBreakpoint = [](uint16_t, int) { return failed; };
    record.getMemoryTypeTable = []() -> const int* { return nullptr; };
    record.writeByteTyped = [](uint16_t, uint8_t, int, int) { return failed; };
    record.readByteTyped = [](uint16_t, uint8_t*, int, int, int) { return failed; };
    record.selectDevice = [](int) { return failed; };
    record.attachSerialDevice = [](int, int, int, const void*, int) { return failed; };
    record.readSerialDevice = [](int, void*, int*) { return failed; };
}

} // namespace plugin
