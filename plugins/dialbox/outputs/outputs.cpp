#include "plugins/dialbox/outputs/outputs.h"

#include "engine/core/io/socket_address.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "plugins/dialbox/outputs/message_process.h"
#include "plugins/dialbox/outputs/message_tcp_server.h"

#include <utility>

namespace dialbox {

void addProgramOutput(CModem& hub, const tProgram& program)
{
    if (program.filePath.empty())
        return;

    std::string command = '"' + program.filePath + '"';
    if (!program.fileArgs.empty())
        command += ' ' + program.fileArgs;

    // Malformed text would be converted into another command than the user wrote.
    std::u16string commandLine = platform::fromUtf8(command);
    if (platform::toUtf8(commandLine) != command)
        return;

    std::u16string folder(platform::folderOf(platform::fromUtf8(program.filePath)));
    hub.addStream(
        std::make_unique<CMessageProcess>(hub, std::move(commandLine), std::move(folder)));
}

NetworkOutput addNetworkOutput(CModem& hub, const tOutputSettings& outputs)
{
    const std::string_view host = outputs.netIp;
    tSocketAddressInet address;
    if (host.empty() || !std::in_range<uint16_t>(outputs.netPort) ||
        !address.fromString(host, static_cast<uint16_t>(outputs.netPort)) || !address.isValid())
        return NetworkOutput::none;

    auto server = std::make_unique<CMessageTcpServer>(hub, address, /*keepListening=*/false,
                                                      Transport::tlsWhenCertified);
    const NetworkOutput output = server->offersTls() ? NetworkOutput::tls : NetworkOutput::plain;
    hub.addStream(std::move(server));
    return output;
}

} // namespace dialbox
