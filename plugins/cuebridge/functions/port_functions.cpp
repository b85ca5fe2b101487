#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

#include <algorithm>

namespace cuebridge {

namespace {

// Whatever is not the second control port is the first.
int controlPortOf(const CContentView& number)
{
    return number.numberOr(0) == 1 ? 1 : 0;
}

uint8_t axisOf(const CContentView& number)
{
    return static_cast<uint8_t>(number.numberOr(emxPaddleAbsent));
}

} // namespace

CContent keyEvent(const CContentView& arguments)
{
    if (arguments.size() < 2)
        return false;
    hostRecord.sendKey(arguments[0].value(), arguments[1].flag());
    return true;
}

CContent joyEvent(const CContentView& arguments)
{
    tBridgeContext* context = currentContext();
    if (!context || arguments.size() < 2)
        return false;

    const int port = controlPortOf(arguments[0]);
    const auto bitOrState = static_cast<uint8_t>(arguments[1].numberOr(0));
    uint32_t& state = context->joystickState[port];
    if (const CContentView active = arguments[2]; active.isBool() || active.isNumber()) {
        const uint32_t bit = 1u << bitOrState % 32;
        state = active.flag() ? state | bit : state & ~bit;
    } else {
        state = bitOrState;
    }
    return hostRecord.sendJoystick(port, static_cast<int>(state)) == 0;
}

CContent joyPaddles(const CContentView& arguments)
{
    return arguments.size() >= 3 &&
           hostRecord.sendPaddles(controlPortOf(arguments[0]), axisOf(arguments[1]),
                                  axisOf(arguments[2])) == 0;
}

CContent setUserPort(const CContentView& lines)
{
    if (tBridgeContext* context = currentContext())
        context->userPortOut = lines.numberOr(context->userPortOut);
    return {};
}

CContent setSerialPort(const CContentView& lines)
{
    if (tBridgeContext* context = currentContext())
        context->serialLinesOut = static_cast<uint8_t>(lines.numberOr(context->serialLinesOut));
    return {};
}

CContent setSerialDevice(const CContentView& arguments)
{
    const auto image = arguments[3].bytes();
    return arguments.size() >= 3 &&
           hostRecord.attachSerialDevice(arguments[0].value(), arguments[1].value(),
                                         arguments[2].flag(), image.data(),
                                         static_cast<int>(image.size())) == 0;
}

CContent getSerialDevice(const CContentView& serialPort)
{
    constexpr int capacity = 200000;
    std::vector<uint8_t> image(capacity);
    int length = capacity;
    const int outcome = hostRecord.readSerialDevice(serialPort.value(), image.data(), &length);
    image.resize(std::clamp(length, 0, capacity));
    return CContent::array(outcome, CContentView::ofBytes(image));
}

} // namespace cuebridge
