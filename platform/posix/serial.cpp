#include "platform/serial.h"

#include "platform/environment.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/native_path.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

struct Rate {
    uint32_t baud;
    speed_t code;
};

constexpr Rate rates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

constexpr uint8_t smallestByteSize = 5;
constexpr tcflag_t byteSizes[] = {CS5, CS6, CS7, CS8};

// In the order of Parity.
constexpr tcflag_t parityMask = PARENB | PARODD | CMSPAR;
constexpr tcflag_t parities[] = {0, PARENB | PARODD, PARENB, parityMask, PARENB | CMSPAR};

constexpr int ownLines = TIOCM_DTR | TIOCM_RTS;

struct PortState {
    termios modes{};
    // Stays 0 on a device without modem lines.
    int lines = 0;
};

std::optional<PortState> stateOf(int port)
{
    PortState state;
    if (tcgetattr(port, &state.modes) != 0)
        return std::nullopt;
    ioctl(port, TIOCMGET, &state.lines);
    return state;
}

void apply(int port, const PortState& state)
{
    tcsetattr(port, TCSANOW, &state.modes);
    ioctl(port, TIOCMSET, &state.lines);
}

template <size_t size>
uint8_t indexIn(const tcflag_t (&table)[size], tcflag_t flags)
{
    return static_cast<uint8_t>(std::ranges::find(table, flags) - table);
}

SerialSettings settingsOf(const PortState& state)
{
    const tcflag_t flags = state.modes.c_cflag;
    const Rate* rate = std::ranges::find(rates, cfgetospeed(&state.modes), &Rate::code);
    const auto level = [&](int line) {
        return state.lines & line ? LineControl::enabled : LineControl::disabled;
    };
    return {
        .baudRate = rate != std::end(rates) ? rate->baud : 0,
        .byteSize = static_cast<uint8_t>(smallestByteSize + indexIn(byteSizes, flags & CSIZE)),
        .parity = flags & PARENB ? Parity{indexIn(parities, flags & parityMask)} : Parity::none,
        .stopBits = flags & CSTOPB ? StopBits::two : StopBits::one,
        .dtrControl = level(TIOCM_DTR),
        .rtsControl = flags & CRTSCTS ? LineControl::handshake : level(TIOCM_RTS),
    };
}

// Nothing when the system has no words for the settings.
std::optional<PortState> changed(PortState state, const SerialSettings& settings)
{
    const Rate* rate = std::ranges::find(rates, settings.baudRate, &Rate::baud);
    const size_t size = settings.byteSize - smallestByteSize;
    const auto parity = static_cast<size_t>(settings.parity);
    if (rate == std::end(rates) || size >= std::size(byteSizes) || parity >= std::size(parities))
        return std::nullopt;

    cfsetspeed(&state.modes, rate->code);
    state.modes.c_cflag &= ~(CSIZE | parityMask | CSTOPB | CRTSCTS);
    state.modes.c_cflag |= byteSizes[size] | parities[parity] |
                           (settings.stopBits == StopBits::two ? CSTOPB : 0) |
                           (settings.rtsControl == LineControl::handshake ? CRTSCTS : 0);
    state.lines &= ~ownLines;
    state.lines |= (settings.dtrControl != LineControl::disabled ? TIOCM_DTR : 0) |
                   (settings.rtsControl != LineControl::disabled ? TIOCM_RTS : 0);
    return settingsOf(state) == settings ? std::optional(state) : std::nullopt;
}

std::string deviceOf(int32_t number)
{
    const std::string digits = std::to_string(number);
    const auto chosen =
        environmentVariable(u"KORVANE_COM" + std::u16string(digits.begin(), digits.end()));
    return chosen ? toNativePath(*chosen) : "/dev/ttyS" + std::to_string(number - 1);
}

bool claim(int port)
{
    // The lock also binds the superuser. A pseudo-terminal, known by its lack of modem lines, would
    // stay exclusive after we have closed it.
    int lines = 0;
    return flock(port, LOCK_EX | LOCK_NB) == 0 &&
           (ioctl(port, TIOCMGET, &lines) != 0 || ioctl(port, TIOCEXCL) == 0);
}

bool makeRaw(int port)
{
    termios modes;
    if (tcgetattr(port, &modes) != 0)
        return false;
    cfmakeraw(&modes);
    modes.c_iflag &= ~IXOFF;
    modes.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(port, TCSANOW, &modes) == 0;
}

} // namespace

Handle openSerialPort(int32_t number)
{
    if (number < 1)
        return {};
    const int descriptor =
        open(deviceOf(number).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    Handle port = adopt(descriptor);
    if (port.isOpen() && !(claim(descriptor) && makeRaw(descriptor)))
        port.close();
    return port;
}

std::optional<SerialSettings> serialSettings(NativeHandle port)
{
    const auto state = stateOf(descriptorOf(port));
    return state ? std::optional(settingsOf(*state)) : std::nullopt;
}

bool setSerialSettings(NativeHandle port, const SerialSettings& settings)
{
    const int descriptor = descriptorOf(port);
    const auto before = stateOf(descriptor);
    const auto wanted = before ? changed(*before, settings) : std::nullopt;
    if (!wanted)
        return false;

    // A driver quietly leaves out what its device cannot do.
    apply(descriptor, *wanted);
    if (serialSettings(port) == settings)
        return true;
    apply(descriptor, *before);
    return false;
}

bool clearSerialQueues(NativeHandle port)
{
    return tcflush(descriptorOf(port), TCIOFLUSH) == 0;
}

} // namespace platform
