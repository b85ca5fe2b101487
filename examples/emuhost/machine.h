#pragma once

#include "examples/emuhost/plugin.h"
#include "examples/emuhost/screen.h"
#include "examples/emuhost/voice.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace emuhost {

// The type of a variable decides what setVariable takes: an int or a double. The others are fixed.
using Variable = std::variant<int32_t, double, std::string, Palette>;
using Variables = std::map<std::string, Variable, std::less<>>;

// The computer or a drive.
struct tDevice {
    // The 64 KB of one memory type, zeros at first.
    std::span<uint8_t> memory(int type);

    bool present = false;
    Variables variables; // A drive has only its registers, and finds the rest in the computer.
    std::array<std::vector<uint8_t>, emxMemoryMapped> memories;
};

// Which callbacks are noted in CMachine::calls.
enum class Trace {
    off,
    actions, // Those that act on the machine, except for memory writes and printText.
    accesses // Memory reads and writes too.
};

// A stand-in for an emulator: 64 KB of RAM, a screen, a voice and all the callbacks, but no
// processor. Its state is open, so that whoever drives it can set the scene and see the outcome.
// Plugins go in reverse order of loading when the machine does.
class CMachine {
public:
    static constexpr int framesPerSecond = 50;
    static constexpr int cyclesPerSecond = 985248;
    static constexpr int linesPerFrame = 312;
    static constexpr int cyclesPerLine = 63;

    CMachine();
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;
    ~CMachine();

    // Loads a plugin from the folder of the running program, "memvault" say, and initialises it.
    // Throws if that fails. `open` leaves the initialising to the caller.
    CPlugin& load(std::string_view name);
    CPlugin& open(std::string_view name);
    void unload(CPlugin& plugin);

    // Accesses as a processor makes them: a plugin that watches the address is asked first.
    uint8_t read(uint16_t address, bool peek = false);
    void write(uint16_t address, uint8_t value);

    // These go to every running plugin that serves the export and has not asked to be spared.
    void clock(uint32_t cycles);
    void pressKey(int virtualKey);
    void reset();
    void showPicture(int format, int width, int height, const void* pixels);
    void playSound(int format, int sampleRate, int count, const void* samples);
    void setInterruptLine(int line, bool active);

    // Clocks the plugins line by line, then delivers the screen's picture and the voice's sound.
    void runFrame();

    // A snapshot holds the RAM and the plugins' blocks. It fits the same plugins in the same order.
    std::vector<uint8_t> saveSnapshot();
    bool loadSnapshot(std::span<const uint8_t> snapshot);

    // Answers what was noted since the last time.
    std::vector<std::string> takeTexts() { return std::exchange(texts, {}); }
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    // What plugins get when they are initialised. Any field or callback may be replaced before; a
    // null command line stands for `commandLine`, which must not change while a plugin runs.
    tPluginHost hostRecord;
    std::string commandLine;

    // The computer and the first drive are present.
    std::array<tDevice, emxDeviceCount> devices;
    int selectedDevice = emxDeviceComputer;
    Variables& variables = devices[emxDeviceComputer].variables;
    const std::span<uint8_t> ram = devices[emxDeviceComputer].memory(emxMemoryRam);

    std::array<int, emxMemoryTypeEntries> memoryTypes{};
    std::array<bool, 2> interruptLines{};
    std::map<int, std::vector<uint8_t>> serialImages; // By serial port.

    // Receives printText. Unless it is replaced, it appends to `texts`.
    std::function<void(const char*)> printText = [this](const char* text) {
        texts.emplace_back(text);
    };
    std::vector<std::string> texts;

    // Callbacks with their arguments in decimal: "sendKey(65, 1)", "setVariable(mute, 1)".
    Trace trace = Trace::actions;
    std::vector<std::string> calls;

private:
    template <typename Function, typename... Arguments>
    void broadcast(uint32_t ignoreFlag, Function tExports::*function, Arguments... arguments);
    bool offerAccess(uint16_t address, uint8_t& value, bool write, bool peek);

    CScreen screen;
    CVoice voice{cyclesPerSecond};
    std::vector<std::unique_ptr<CPlugin>> plugins;
};

} // namespace emuhost
