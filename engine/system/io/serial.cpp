#include "engine/system/io/serial.h"

#include "platform/serial.h"

namespace Korvane {

using platform::LineControl;
using platform::SerialSettings;

namespace {

template <auto field>
using FieldType = std::remove_cvref_t<decltype(SerialSettings().*field)>;

template <auto field>
constexpr bool isLine = std::is_same_v<FieldType<field>, LineControl>;

} // namespace

template <auto field>
TValue TSysSerial::getSetting() const
{
    const std::optional<SerialSettings> settings = platform::serialSettings(native());
    if constexpr (isLine<field>)
        return settings && (*settings).*field != LineControl::disabled;
    else
        return settings ? static_cast<int32_t>((*settings).*field) : -1;
}

template <auto field>
Error TSysSerial::setSetting(const TValue& value)
{
    // A number keeps as many bits as its field has: two for a control line.
    const uint32_t number = value.toInt() & (isLine<field> ? 0x3u : ~0u);
    std::optional<SerialSettings> settings = platform::serialSettings(native());
    if (!settings)
        return Error::wrongValue;
    (*settings).*field = static_cast<FieldType<field>>(number);
    return platform::setSerialSettings(native(), *settings) ? Error::ok : Error::wrongValue;
}

template <auto field>
constexpr tSysPropertyEntry TSysSerial::setting(std::u16string_view name, TValueType type)
{
    return property<&TSysSerial::getSetting<field>, &TSysSerial::setSetting<field>>(name, type);
}

TSystemClass& TSysSerial::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        setting<&SerialSettings::baudRate>(u"baudRate", TValueType::uint32),
        setting<&SerialSettings::byteSize>(u"byteSize", TValueType::uint32),
        property<&TSysSerial::getComPort, &TSysSerial::setComPort>(u"comPort", TValueType::uint32,
                                                                   MemberFlag::constructor),
        setting<&SerialSettings::dtrControl>(u"dtrControl", TValueType::boolean),
        setting<&SerialSettings::parity>(u"parity", TValueType::uint32),
        setting<&SerialSettings::rtsControl>(u"rtsControl", TValueType::boolean),
        setting<&SerialSettings::stopBits>(u"stopBit", TValueType::uint32),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&TSysSerial::clearBuffer>(u"clearBuffer", u"() as bool", TValueType::boolean),
    };
    static TImmortal<TSystemClass> described(tSysClassEntry{
        u"Serial", properties, methods, instanceOf<TSysSerial>, &TSysStream::systemClass()});
    return *described;
}

void TSysSerial::init(const TValue& arguments)
{
    if (arguments.isDefined())
        setComPort(arguments);
}

void TSysSerial::setComPort(const TValue& value)
{
    const int32_t number = value.toInt();
    // Closed first, since a port opens only once and may be the same again.
    close();
    platform::Handle port = platform::openSerialPort(number);
    portNumber = port.isOpen() ? number : 0;
    if (port.isOpen()) {
        platform::setSerialSettings(port.native(), {});
        attach(std::move(port));
    }
}

bool TSysSerial::clearBuffer()
{
    return platform::clearSerialQueues(native());
}

} // namespace Korvane
