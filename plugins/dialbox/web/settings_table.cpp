#include "plugins/dialbox/web/settings_table.h"

#include "plugins/dialbox/web/http_request.h"

#include <algorithm>
#include <limits>

namespace dialbox {
namespace {

template <int32_t low, int32_t high>
bool within(int32_t number)
{
    return number >= low && number <= high;
}

// The row for the number `state.*group.*member`.
template <auto group, auto member, auto accepts>
constexpr tWebSetting number(std::string_view name, Element element = Element::select)
{
    const auto read = [](const tModemState& state) {
        return std::to_string(static_cast<int32_t>(state.*group.*member));
    };
    const auto write = [](tModemState& state, std::string_view value) {
        auto& setting = state.*group.*member;
        if (const auto number = parseDecimal(value); number && accepts(*number))
            setting = static_cast<std::remove_reference_t<decltype(setting)>>(*number);
    };
    return {name, element, read, write};
}

// The row for a text. It is never cut short, since a cut command is another command.
template <auto member>
constexpr tWebSetting text(std::string_view name)
{
    const auto read = [](const tModemState& state) { return std::string(state.outputs.*member); };
    const auto write = [](tModemState& state, std::string_view value) {
        auto& setting = state.outputs.*member;
        if (value.size() < std::size(setting) && value.find('\0') == value.npos) {
            std::ranges::fill(setting, '\0');
            std::ranges::copy(value, setting);
        }
    };
    return {name, Element::input, read, write};
}

constexpr auto wiring = &tModemState::wiring;
constexpr auto acia = &tModemState::acia;
constexpr auto userPort = &tModemState::userPort;
constexpr auto outputs = &tModemState::outputs;
using tLine = tUserPortState;

constexpr int32_t unlimited = std::numeric_limits<int32_t>::max();

constexpr tWebSetting rows[] = {
    number<wiring, &tAciaWiring::aciaInterrupt, within<emxLineIrq, emxLineNmi>>("acia_int"),
    number<wiring, &tAciaWiring::aciaBase, isAciaBase>("acia_start"),
    number<acia, &tAciaState::eolByte, within<0, 0xFF>>("acia_eol"),
    number<userPort, &tLine::cyclesPerBit, within<0, unlimited>>("userport_baud"),
    number<userPort, &tLine::parity, within<0, int32_t(Parity::space)>>("userport_parity"),
    number<userPort, &tLine::dataBits, within<tLine::minDataBits, tLine::maxDataBits>>(
        "userport_databits"),
    number<userPort, &tLine::stopBits, within<0, tLine::maxStopBits>>("userport_stopbits"),
    number<userPort, &tLine::handshake, within<0, int32_t(Handshake::hardware)>>(
        "userport_handshake"),
    number<userPort, &tLine::eolByte, within<0, 0xFF>>("userport_eol"),
    text<&tOutputSettings::netIp>("net_ip"),
    number<outputs, &tOutputSettings::netPort, within<0, 0xFFFF>>("net_port", Element::input),
    text<&tOutputSettings::filePath>("file_path"),
    text<&tOutputSettings::fileArgs>("file_args"),
};

std::optional<int32_t> numberField(std::string_view body, std::string_view name)
{
    const auto value = formField(body, name);
    return value ? parseDecimal(*value) : std::nullopt;
}

} // namespace

constinit const std::span<const tWebSetting> webSettingsTable = rows;

void applyForm(tModemState& state, std::string_view body)
{
    for (const tWebSetting& setting : webSettingsTable) {
        if (const auto value = formField(body, setting.name))
            setting.write(state, *value);
    }

    // These two come last, so they override the single settings that they stand for.
    const auto control = numberField(body, "userport_ctr");
    const auto command = numberField(body, "userport_cmd");
    if (control || command) {
        state.userPort.applyKernalBytes(static_cast<uint8_t>(control.value_or(0)),
                                        static_cast<uint8_t>(command.value_or(0)));
    }
}

} // namespace dialbox
