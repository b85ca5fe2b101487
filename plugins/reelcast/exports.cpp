// reelcast records or streams the emulator's picture and sound as Ogg Theora and Vorbis.

#include "engine/core/scope_guard.h"
#include "plugins/common/export_guard.h"
#include "plugins/common/host_record.h"
#include "plugins/reelcast/encoder/encoder.h"
#include "plugins/reelcast/output/enc_file.h"
#include "plugins/reelcast/output/enc_net.h"
#include "plugins/reelcast/output/enc_out.h"

using namespace reelcast;

namespace {

tPluginHost pluginHost;
tSettings settings;
bool insertToggles = false;
CNetworkInput networkInput;

// Present while a recording runs. It uses `networkInput`, and so must be destroyed before it.
std::unique_ptr<CEncoder> encoder;

// A host may exit in mid-recording. Windows has then killed the encoder's thread by the time that
// we are unloaded, and a wait without a limit would keep the process alive for good.
const TScopeExit atUnload([] {
    if (encoder && !encoder->endThread(TThread::stopTimeoutMs))
        static_cast<void>(encoder.release());
});

// Whether the host has let the plugin go, maybe in a callback that it has just returned from.
bool letGo()
{
    return !pluginHost.getVariable;
}

void stopRecording()
{
    encoder.reset();
}

// A running recording is ended first, as it may hold the file or the port that the new one wants.
template <typename Stream, typename... Arguments>
void startRecording(Arguments&&... arguments)
{
    stopRecording();
    auto output = std::make_unique<Stream>(std::forward<Arguments>(arguments)...);
    encoder = std::make_unique<CEncoder>(settings, std::move(output));
}

// Answers false if the command line asks for no stream.
bool startStreaming()
{
    if (plugin::textAfterOption(pluginHost, "--stream-video"))
        startRecording<CEncOut>();
    else if (const auto text = plugin::textAfterOption(pluginHost, "--network-video="))
        startRecording<CEncNet>(text->substr(0, text->find(' ')), networkInput);
    else
        return false;
    return true;
}

} // namespace

int EMX_InterfaceVersion()
{
    return emxInterfaceVersion;
}

int EMX_Initialize(tPluginHost* host)
{
    if (host->size != sizeof(tPluginHost)) {
        // The callbacks of such a record cannot be trusted; only an earlier host gets to hear this.
        if (pluginHost.printText)
            pluginHost.printText("VideoPlugin: Wrong interface version, exit.");
        return emxRefused;
    }

    pluginHost = *host;
    plugin::introduce(*host, "Video Plugin", "1.1");
    host->ignoreFlags = emxIgnoreReserved | emxIgnoreSerialLines | emxIgnoreSerialChannels;

    plugin::guarded([] {
        settings.readVariables(pluginHost);
        if (letGo())
            return;
        settings.readOptions(pluginHost);

        insertToggles = !startStreaming();
        if (insertToggles)
            pluginHost.printText(plugin::recordKeyHint);
    });
    return emxAccepted;
}

void EMX_Deinitialize()
{
    // This cannot be left to the unloading: Windows lets no thread end during that.
    stopRecording();
    // We may call the host no more, and the next one must not get these.
    networkInput.drop();
    insertToggles = false;
    settings.videoQuality = defaultVideoQuality;
    settings.audio = false;
    // The host's callbacks are its own business once it has let us go; we stay loaded after that.
    pluginHost = {};
}

int EMX_Configuration(int command, tPluginConfig* config)
{
    if (command == emxConfigDescribe)
        tSettings::describe(*config);
    else if (command == emxConfigApply)
        settings.apply(*config);
    return 0;
}

void EMX_Event(int type, int value)
{
    if (!insertToggles || !plugin::isRecordKey(type, value))
        return;
    if (encoder) {
        stopRecording();
        return;
    }
    plugin::guarded([] {
        settings.readVariables(pluginHost);
        if (!letGo())
            startRecording<CEncFile>(plugin::recordingPath(u"C64_video.ogv"));
    });
}

void EMX_Calc(uint32_t cycles)
{
    plugin::guarded([&] { networkInput.advance(cycles, pluginHost); });
}

void EMX_Picture(int format, int width, int height, const void* pixels)
{
    const auto picture = plugin::rgbPicture(format, width, height, pixels);
    if (encoder && picture)
        plugin::guarded([&] { encoder->queuePicture(*picture); });
}

void EMX_Sound(int format, int /*sampleRate*/, int count, const void* samples)
{
    if (encoder && format == emxSound16Bit)
        plugin::guarded([&] { encoder->queueSound(plugin::soundBytes(format, count, samples)); });
}
