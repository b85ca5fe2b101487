#include "plugins/cuebridge/startup.h"

#include "engine/core/scope_guard.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/module.h"
#include "platform/path.h"
#include "plugins/common/host_record.h"
#include "plugins/cuebridge/chooser/script_chooser.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/host.h"

namespace cuebridge {

namespace {

constexpr int oldestEngineVersion = 4;
constexpr int lowestDeviceNumber = 4;
constexpr int highestDeviceNumber = 11;

// A record that is refused cannot be trusted with the message, which goes to the previous host.
bool fitsTogether(const tPluginHost& host)
{
    if (KVL_InterfaceVersion() < oldestEngineVersion)
        showText(u"Korvane: Wrong interface version of KorvaneDll, exit.");
    else if (host.size != sizeof host)
        showText(u"Korvane: Wrong interface version, exit.");
    else
        return true;
    return false;
}

// The name is all the rest of the command line, and is never taken as an absolute path.
std::string_view requestedScriptName()
{
    const auto rest = plugin::textAfterOption(hostRecord, "--script-file");
    if (!rest)
        return "script.kvx";
    const std::string_view name = rest->substr(rest->empty() ? 0 : 1);
    return name.size() <= maxTextLength ? name : "";
}

// Asks the user if the script is not where it should be. Empty if that leads to none either.
std::u16string findScript()
{
    const std::u16string pluginFolder(platform::folderOf(platform::ownModulePath()));
    const std::u16string path = pluginFolder + platform::fromAnsi(requestedScriptName());
    if (platform::isFile(path))
        return path;
    if (!canAskForScript()) {
        showText(platform::isFolder(path)
                     ? u"Korvane: No script to start, as " + path + u" is a folder"
                     : u"Korvane: No script to start, as there is no file " + path);
        return {};
    }

    CScriptChoice choice(platform::documentsFolder(), pluginFolder);
    scriptChooserWindow(hostRecord.hostWindow, choice);
    if (choice.wantsFileDialog())
        return openFileDialog(hostRecord.hostWindow, pluginFolder);
    return choice.path();
}

bool loadScript(CScript& script)
{
    if (!script.open())
        return false;
    script.setDebugger(plugin::textAfterOption(hostRecord, "--script-debug").has_value());
    const std::u16string path = findScript();
    return !path.empty() && script.start(path);
}

uint32_t unwantedCalls(const CScript& script)
{
    using enum Event;
    uint32_t flags = 0;
    if (!script.definesAny(serialPortChanged))
        flags |= emxIgnoreSerialLines;
    if (!script.definesAny(serialOpenChannel, serialCloseChannel, serialRecvData, serialRequestData,
                           serialRecvDataItem))
        flags |= emxIgnoreSerialChannels;
    if (!script.definesAny(picture, sound))
        flags |= emxIgnoreMedia;
    if (!script.definesAny(userPortChanged))
        flags |= emxIgnoreUserPort;
    return flags;
}

} // namespace

bool startMachine(tPluginHost& host)
{
    if (!fitsTogether(host))
        return false;
    adoptHost(host);
    plugin::introduce(host, "C64 Korvane Plugin", "1.7");
    host.serialDeviceNumber = plugin::defaultSerialDevice;

    CEnteredContext entered(host);
    tBridgeContext& context = *entered.get();
    bool started = false;
    const TScopeExit abandonOnFailure([&] {
        if (!started)
            entered.abandon();
    });
    context.clock.start(hostInt("frequency"));
    // The host may end the machine from inside any callback of its start, which is then refused.
    started = !currentContextEnded() && loadScript(context.script) && !currentContextEnded();
    if (!started)
        return false;

    const int32_t number = context.script.global(u"serialDeviceNumber").numberOr(0);
    if (number >= lowestDeviceNumber && number <= highestDeviceNumber)
        host.serialDeviceNumber = static_cast<uint16_t>(number);
    host.ignoreFlags |= unwantedCalls(context.script);
    return true;
}

} // namespace cuebridge
