/*
 * Serves the emulator as a whole: a board for each device, the host's settings and its input and
 * snapshot functions. Since the class is static, its servant is made while the class is being
 * declared, and the constructor makes the boards at once. These in turn make their processor and
 * memory objects. The classes for processor, memory and board therefore have to be declared before
 * this one.
 */
#include "plugins/cuebridge/classes/script_object.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

#include <array>

namespace cuebridge {

namespace {

// The boards come before these, under the numbers of their devices.
enum Property {
    // Numbers below this are device numbers. `emxDeviceCount` must not pass 50, or the settings
    // would be taken for boards.
    fps = 50,
    mute,
    aspectRatio,
    pictureFormat,
    soundFormat,
    sampleRate,
    mainJoystick,
    calcTimeProperty
};

constexpr unsigned readOnly = kvlStatic | kvlConstant;

constexpr tPropertyRow properties[] = {
    {u"c64", 0, readOnly, objectOfClass(u"board")},
    {u"floppy8", 1, readOnly, objectOfClass(u"board")},
    {u"floppy9", 2, readOnly, objectOfClass(u"board")},
    {u"floppy10", 3, readOnly, objectOfClass(u"board")},
    {u"floppy11", 4, readOnly, objectOfClass(u"board")},
    {u"fps", fps, readOnly},
    {u"mute", mute, kvlStatic},
    {u"aspectRatio", aspectRatio, readOnly},
    {u"pictureFormat", pictureFormat, readOnly},
    {u"soundFormat", soundFormat, readOnly},
    {u"sampleRate", sampleRate, readOnly},
    {u"joy_main", mainJoystick, kvlStatic},
    {u"calcTime", calcTimeProperty, kvlStatic},
};

// The host's variables, from `fps` on.
constexpr const char* variableNames[] = {
    "fps", "mute", "aspectRatio", "pictureFormat", "soundFormat", "sampleRate", "joy_main"};

// The numbers are the places in `functions`.
constexpr tMethodRow methods[] = {
    {u"textOut", 0, u"( text as string )", kvlStatic},
    {u"keyEvent", 1, u"( vkey as int, keyDown as bool ) as bool", kvlStatic},
    {u"joyEvent", 2, u"( port as int, type as int, active as bool ) as bool", kvlStatic},
    {u"joyPaddles", 3, u"( port as int, x as int, y as int )", kvlStatic},
    {u"loadSnapshot", 4, u"( snapshot as buffer ) as bool", kvlStatic},
    {u"saveSnapshot", 5, u"() as buffer", kvlStatic},
};

constexpr HostFunction* functions[] = {textOut,    keyEvent,     joyEvent,
                                       joyPaddles, loadSnapshot, saveSnapshot};

// The emulator as a whole.
class ScriptEmulation final : public ScriptBase {
public:
    explicit ScriptEmulation(int device) : ScriptBase(device)
    {
        // The boards are made once and kept, so a board that comes out undef here is not made
        // again later.
        for (int number = 0; number < emxDeviceCount; ++number)
            boards[number] = boardClass.newObject(number);
    }

    Answer callMethod(int member, const CContentView& arguments) override
    {
        return functions[member](arguments);
    }

    Answer getProperty(int member, const CContentView&) override
    {
        // The device number doubles as the member number: `floppy8` is 1 and answers the board of
        // device 1.
        if (member < emxDeviceCount)
            return CContent::copyOf(boards[member]);
        // The names start at `fps`, so `mainJoystick`, 56, reads place 6, the last one.
        // `calcTimeProperty` has no name there and must be sorted out first.
        return member == calcTimeProperty ? calcTime() : hostInt(variableNames[member - fps]);
    }

    bool setProperty(int member, const CContentView& value, const CContentView&) override
    {
        // What can be written is listed here once more; a new writable setting needs its place in
        // this test as well as its flags in the table.
        if (member == calcTimeProperty)
            setCalcTime(value);
        else if (member == mute || member == mainJoystick)
            setHostInt(variableNames[member - fps], value.toInt());
        else
            return false;
        return true;
    }

private:
    std::array<CContent, emxDeviceCount> boards;
};

} // namespace

constinit tScriptClass emulationClass{u"emulation", properties, methods,
                                      makeObject<ScriptEmulation>, true};

} // namespace cuebridge
