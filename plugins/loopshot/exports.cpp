// loopshot records the emulator's picture as an animated GIF, and its sound as a WAV file.

#include "plugins/common/export_guard.h"
#include "plugins/common/host_record.h"
#include "plugins/loopshot/recorder.h"

namespace {

// A copy of the struct given to `EMX_Initialize`, taken so that a later start of a recording does
// not need the caller's pointer.
tPluginHost pluginHost;
loopshot::CSettings settings;
loopshot::CRecorder recorder;

} // namespace

int EMX_InterfaceVersion()
{
    return emxInterfaceVersion;
}

int EMX_Initialize(tPluginHost* host)
{
    pluginHost = *host;
    plugin::introduce(*host, "Quarn's GIF Plugin", "1.1");
    host->serialDeviceNumber = plugin::defaultSerialDevice;
    pluginHost.printText(plugin::recordKeyHint);
    return emxAccepted;
}

void EMX_Deinitialize()
{
    // Ending a recording that still runs is what completes its GIF: the last frame, the trailer
    // and the final header are written as the file object goes.
    recorder.stop();
}

int EMX_Configuration(int command, tPluginConfig* config)
{
    if (command == emxConfigDescribe)
        settings.describe(*config);
    else if (command == emxConfigApply)
        settings.apply(*config);
    return 0;
}

void EMX_Event(int type, int value)
{
    if (!plugin::isRecordKey(type, value))
        return;
    // A start that gave up early has left no GIF, so `isRecording` stays false and the next press
    // of the key tries again instead of stopping.
    if (recorder.isRecording())
        recorder.stop();
    else
        plugin::guarded([] { recorder.start(pluginHost, settings); });
}

void EMX_Picture(int format, int width, int height, const void* pixels)
{
    if (const auto picture = plugin::rgbPicture(format, width, height, pixels))
        plugin::guarded([&] { recorder.addPicture(*picture); });
}

void EMX_Sound(int format, int /*sampleRate*/, int count, const void* samples)
{
    plugin::guarded([&] { recorder.addSound(plugin::soundBytes(format, count, samples)); });
}
