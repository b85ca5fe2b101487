#include "platform/serial.h"

#include "platform/windows/native.h"

namespace platform {
namespace {

std::optional<DCB> controlBlockOf(NativeHandle port)
{
    DCB block{};
    block.DCBlength = sizeof block;
    return GetCommState(rawHandle(port), &block) ? std::optional(block) : std::nullopt;
}

} // namespace

Handle openSerialPort(int32_t number)
{
    constexpr DWORD queueSize = 4096;
    const std::wstring device = L"\\\\.\\COM" + std::to_wstring(number);
    Handle port = adopt(CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (port.isOpen()) {
        SetupComm(rawHandle(port.native()), queueSize, queueSize);
        // These values make a read end with the first bytes that arrive.
        COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, INT32_MAX, 0, 0};
        SetCommTimeouts(rawHandle(port.native()), &timeouts);
    }
    return port;
}

std::optional<SerialSettings> serialSettings(NativeHandle port)
{
    const auto block = controlBlockOf(port);
    if (!block)
        return std::nullopt;
    return SerialSettings{
        .baudRate = block->BaudRate,
        .byteSize = block->ByteSize,
        .parity = Parity{block->Parity},
        .stopBits = StopBits{block->StopBits},
        .dtrControl = static_cast<LineControl>(block->fDtrControl),
        .rtsControl = static_cast<LineControl>(block->fRtsControl),
    };
}

bool setSerialSettings(NativeHandle port, const SerialSettings& settings)
{
    auto before = controlBlockOf(port);
    if (!before || settings.dtrControl > LineControl::handshake ||
        settings.rtsControl > LineControl::toggle)
        return false;

    DCB block = *before;
    block.BaudRate = settings.baudRate;
    block.ByteSize = settings.byteSize;
    block.Parity = static_cast<BYTE>(settings.parity);
    block.StopBits = static_cast<BYTE>(settings.stopBits);
    block.fDtrControl = static_cast<DWORD>(settings.dtrControl);
    block.fRtsControl = static_cast<DWORD>(settings.rtsControl);
    if (SetCommState(rawHandle(port), &block))
        return true;
    // The fields before the refused one may have been taken.
    SetCommState(rawHandle(port), &*before);
    return false;
}

bool clearSerialQueues(NativeHandle port)
{
    return PurgeComm(rawHandle(port), PURGE_RXCLEAR | PURGE_TXCLEAR);
}

} // namespace platform
