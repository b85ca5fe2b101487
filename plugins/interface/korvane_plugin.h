// The interface between an emulator (the host) and its plugins. Plain C99.
//
// A plugin is a loadable module that exports some of the EMX_ functions at the end of this file.
// The host looks them up by name and calls only those that are present:
//
//   EMX_InterfaceVersion   once after loading; it must answer emxInterfaceVersion.
//   EMX_Initialize         with a tPluginHost, which carries the host's callbacks.
//   any other export       while the emulation runs.
//   EMX_Deinitialize       last. The plugin may be initialised again afterwards.
//
// Threads: exports are not entered concurrently, unless a plugin says that it allows it. A plugin
// makes its callbacks on the thread that called it, from inside an export or, on Windows, from a
// timer of the host's window. A callback may in turn enter an export.
//
// Ownership: whatever the host passes by address is valid only during that call. Whatever a plugin
// hands out by address stays the plugin's.
//
// Texts are zero-terminated and in the ANSI code page (Windows-1252 on other systems).

#pragma once

#include <stddef.h>
#include <stdint.h>

// Marks the exports. Since they are declared here, a plugin only has to define those it serves.
#ifdef _WIN32
#define EMX_EXPORT __declspec(dllexport)
#else
#define EMX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { emxInterfaceVersion = 6 };

// The answers of EMX_Initialize.
enum { emxAccepted = 0, emxRefused = 1 };

// The answers of EMX_MemoryEvent.
enum { emxHandled = 0, emxNotHandled = 1 };

// The bits of tPluginHost.ignoreFlags: the calls that a plugin does not want.
enum {
    emxIgnoreReserved = 0x01,       // Has no meaning that a plugin relies on.
    emxIgnoreSerialLines = 0x02,    // EMX_SetSerialPort
    emxIgnoreSerialChannels = 0x04, // The four EMX_Serial... calls
    emxIgnoreMedia = 0x08,          // EMX_Picture and EMX_Sound
    emxIgnoreUserPort = 0x10        // EMX_GetUserPort and EMX_SetUserPort
};

// The processor's interrupt lines.
enum { emxLineIrq = 0, emxLineNmi = 1 };

// Devices: the computer, then the drives with the bus numbers 8 to 11.
enum { emxDeviceComputer = 0, emxDeviceFirstDrive = 1, emxDeviceCount = 5 };

// Memory types, for readByteTyped and writeByteTyped. Computer and drives number theirs apart.
enum {
    emxMemoryRam = 0,
    emxMemoryChips = 1,
    emxMemoryBasic = 2,
    emxMemoryCharacters = 3,
    emxMemoryKernal = 4,
    emxMemoryCartridge = 5,

    emxDriveMemoryRam = 0,
    emxDriveMemoryRom = 1,
    emxDriveMemoryChips = 2,

    emxMemoryMapped = 6 // Whatever the device's processor sees at the address.
};

// The table of getMemoryTypeTable has an entry for every 2 KB, so at least 32.
enum { emxMemoryTypeShift = 11, emxMemoryTypeEntries = 32 };

// The user-port lines, as the bits of one word.
enum {
    emxUserPortReceive = 1 << 0,     // To the computer.
    emxUserPortRts = 1 << 1,         // From the computer.
    emxUserPortDtr = 1 << 2,         // From the computer.
    emxUserPortCts = 1 << 6,         // To the computer.
    emxUserPortDsr = 1 << 7,         // To the computer.
    emxUserPortReceiveEdge = 1 << 9, // The receive level again, for the edge detector.
    emxUserPortTransmit = 1 << 10,   // From the computer.

    emxUserPortIdle = 0xFFFF // No line is driven.
};

// The EMX_Event type that carries a virtual key code, and the key that the recorders listen to.
enum { emxEventKey = 1, emxKeyInsert = 45 };

// The picture format with 32 bits a pixel. Every other format has one byte a pixel.
enum { emxPictureRgb = 0 };

enum { emxSound8Bit = 0, emxSound16Bit = 1 };
enum { emxSnapshotSave = 0, emxSnapshotLoad = 1 };
enum { emxPaletteColours = 16, emxCartridgeSize = 32768, emxPaddleAbsent = 255 };

// The commands of EMX_Configuration.
enum {
    emxConfigDescribe = 0, // The host passes count 0; the plugin fills in its items.
    emxConfigApply = 1,    // The same items come back with the user's choices in `selected`.
    emxConfigRefresh = 2   // The plugin brings the described items up to date, if it cares to.
};

enum { emxConfigMaxItems = 16, emxConfigMaxOptions = 8, emxConfigTextSize = 16 };

// One setting: a choice among a few texts. A text has at most 15 characters.
typedef struct tPluginConfigItem {
    uint32_t optionCount;
    char name[emxConfigTextSize];
    char options[emxConfigMaxOptions][emxConfigTextSize];
    uint32_t selected; // An index into `options`.
} tPluginConfigItem;

// A plugin's settings. The host provides the storage.
typedef struct tPluginConfig {
    uint32_t count;
    tPluginConfigItem items[emxConfigMaxItems];
} tPluginConfig;

// A processor's state. What the values mean is up to the host; plugins only pass them on.
typedef struct tCpuState {
    uint8_t value1;
    uint8_t value2;
    uint16_t value3;
    uint8_t value4;
    uint8_t value5;
    uint8_t value6;
    uint8_t unused[5];
    const char* text;
    int number;
} tCpuState;

// What the host offers a plugin. The plugin keeps a copy, so the command line and the callbacks
// must stay valid until EMX_Deinitialize returns. The host fills in every callback. Those that
// answer an int answer 0 for success, unless stated otherwise.
typedef struct tPluginHost {
    // Filled in by the host.
    uint32_t size;    // sizeof(tPluginHost). A plugin may refuse any other value.
    void* hostWindow; // The HWND of the main window on Windows; null elsewhere.
    void* reserved;
    const char* commandLine; // Plugins search it for their options.
    uint16_t hostVersion;    // emxInterfaceVersion. Hosts below 6 have no user port.

    // Written by the plugin, into the host's record, during EMX_Initialize.
    uint16_t serialDeviceNumber; // The number that the plugin answers to on the serial bus.
    const char* pluginName;      // This and the version stay valid while the plugin is loaded.
    const char* pluginVersion;
    void* pluginContext; // Per-machine state, if the plugin keeps any; see getPluginContext.
    uint32_t ignoreFlags;

    // Never called.
    void (*reservedCallback)(void);

    // Stores the pluginContext of the instance whose export is running and answers NONZERO, or
    // answers 0 if there is none. This is how one module serves several machines.
    int (*getPluginContext)(void** context);

    // Accesses on the computer's bus. A read with `peek` 1 has no side effects.
    int (*writeByte)(uint16_t address, uint8_t value);
    int (*readByte)(uint16_t address, uint8_t* value, int peek);

    // While a range is watched, accesses to it go to the plugin's EMX_MemoryEvent first.
    int (*addMemoryWatch)(uint16_t start, uint16_t length);
    int (*removeMemoryWatch)(uint16_t start, uint16_t length);

    // Input for the emulated machine. The ports are 0 and 1; the joystick's bits are the host's.
    int (*sendKey)(int virtualKey, int keyDown);
    int (*sendJoystick)(int port, int state);

    // Shows a text to the user.
    void (*printText)(const char* text);

    // Raises (1) or releases (0) emxLineIrq or emxLineNmi.
    void (*setInterruptLine)(int line, int active);

    int (*getCpuState)(tCpuState* state, int device);

    // Loads or saves the whole machine, the plugins' blocks included. `length` brings the buffer's
    // capacity; when that is too small, the call fails and leaves the size needed there.
    int (*restoreSnapshot)(const void* data, int length);
    int (*storeSnapshot)(void* buffer, int* length);

    // Answers the address of a variable, or null if the host has none of that name. A variable is
    // an int unless stated otherwise:
    //
    //   "fps"                          pictures per second
    //   "pixelWidth", "pixelHeight"    the picture's size
    //   "palette"                      16 colours, each a uint32_t 0x00RRGGBB
    //   "soundFormat", "sampleRate"    as passed to EMX_Sound
    //   "frequency"                    processor cycles per second
    //   "cartridgeMode"                0 to 3
    //   "cpu_program", "cpu_akku", "cpu_x", "cpu_y", "cpu_stack", "cpu_status",
    //   "cpu_interruptMask", "cpu_interruptDriverMask"
    //                                  the registers of the selected device
    //   "devices", "mute", "aspectRatio", "pictureFormat", "joy_main"
    //                                  passed on to scripts as they are
    //   "author", "version"            texts: the answer is the address of the first character
    void* (*getVariable)(const char* name);

    // An axis of emxPaddleAbsent has no value.
    int (*sendPaddles)(int port, uint8_t x, uint8_t y);

    // `value` points to an int, except that a script's setProperty passes a double.
    int (*setVariable)(const char* name, const void* value);

    // Reaching an enabled breakpoint calls EMX_BreakPointEvent.
    int (*setCpuBreakpoint)(uint16_t address, int enable);

    // Answers the memory types now mapped in, by address >> emxMemoryTypeShift.
    const int* (*getMemoryTypeTable)(void);

    // Accesses to one memory of one device.
    int (*writeByteTyped)(uint16_t address, uint8_t value, int device, int memoryType);
    int (*readByteTyped)(uint16_t address, uint8_t* value, int peek, int device, int memoryType);

    // Chooses the device that later calls act on.
    int (*selectDevice)(int device);

    // Attaches a device to the serial bus with the given image (null and 0 for none), and reads an
    // image back. `length` brings the buffer's capacity and receives the byte count.
    int (*attachSerialDevice)(int serialPort, int serialDevice, int createNew, const void* data,
                              int length);
    int (*readSerialDevice)(int serialPort, void* buffer, int* length);
} tPluginHost;

// Answers emxInterfaceVersion.
EMX_EXPORT int EMX_InterfaceVersion(void);

// Answers emxAccepted or emxRefused. After a refusal the host calls no other export.
EMX_EXPORT int EMX_Initialize(tPluginHost* host);

// Ends the plugin's work. It makes no callback afterwards.
EMX_EXPORT void EMX_Deinitialize(void);

// Runs one of the emxConfig commands. The answer means nothing.
EMX_EXPORT int EMX_Configuration(int command, tPluginConfig* config);

// Reports something that happened in the host. Types other than emxEventKey are the host's own.
EMX_EXPORT void EMX_Event(int type, int value);

// Reports the cycles emulated since the previous call. Plugins run their clocks on it.
EMX_EXPORT void EMX_Calc(uint32_t cycles);

// Delivers a picture, BOTTOM row first. A pixel of emxPictureRgb is a uint32_t 0x00RRGGBB.
EMX_EXPORT void EMX_Picture(int format, int width, int height, const void* pixels);

// Delivers `count` samples of one channel, as emxSound8Bit or emxSound16Bit.
EMX_EXPORT void EMX_Sound(int format, int sampleRate, int count, const void* samples);

// Offers a read (`write` 0) or a write (1) of a watched address. On emxHandled the access is over,
// and a read has left its byte in `value`. On emxNotHandled the host makes the access itself, and
// writes `value` as the plugin left it. `peek` 1 asks for no side effects.
EMX_EXPORT int EMX_MemoryEvent(uint16_t address, uint8_t* value, int write, int peek);

// emxSnapshotSave writes the plugin's block into a buffer of `size` bytes and answers its length,
// 0 if there is nothing to save. If it does not fit, nothing is written, and the answer is the size
// needed or, from some plugins, 0. emxSnapshotLoad hands such a block back and answers 0.
EMX_EXPORT uint32_t EMX_PluginSnapshot(int kind, void* buffer, uint32_t size);

// The user port: the lines that the plugin drives (emxUserPortIdle for none), and the computer's
// lines together with the cycles since the previous call.
EMX_EXPORT int EMX_GetUserPort(void);
EMX_EXPORT void EMX_SetUserPort(int lines, uint32_t cycles);

// Answers null, or a cartridge image of emxCartridgeSize bytes that stays valid until the plugin
// replaces it or ends. `mode` receives the cartridge mode 0 to 3, `flag` a value for the host.
EMX_EXPORT const uint8_t* EMX_InitCartridge(int* mode, int* flag);

// Report that the machine was reset, an interrupt line changed, or a breakpoint was reached.
EMX_EXPORT void EMX_Reset(void);
EMX_EXPORT void EMX_InterruptChanged(int line, int state);
EMX_EXPORT void EMX_BreakPointEvent(const tCpuState* cpu);

// The serial bus, line by line: those that the plugin drives, and those of the computer.
EMX_EXPORT uint8_t EMX_GetSerialPort(void);
EMX_EXPORT void EMX_SetSerialPort(uint8_t lines);

// The serial bus, by the channels 0 to 15 of the plugin's device. `eoi` 1 marks the last piece that
// the computer sends. A request answers the bytes given, at most `max`, and sets `last` to 1 with
// the final ones.
EMX_EXPORT void EMX_SerialOpenChannel(int channel, const uint8_t* name, int nameLength, int extra);
EMX_EXPORT void EMX_SerialCloseChannel(int channel);
EMX_EXPORT void EMX_SerialRecvData(int channel, const uint8_t* data, int length, int eoi);
EMX_EXPORT int EMX_SerialRequestData(int channel, uint8_t* buffer, int max, int* last);

// The layouts are fixed. Each row gives a value with 32-bit and with 64-bit pointers.
#ifdef __cplusplus
#define EMX_LAYOUT(value, narrow, wide)                                                            \
    static_assert((value) == (sizeof(void*) == 4 ? (narrow) : (wide)), #value)
#else
#define EMX_LAYOUT(value, narrow, wide)                                                            \
    extern char emxLayoutHolds[(value) == (sizeof(void*) == 4 ? (narrow) : (wide)) ? 1 : -1]
#endif

EMX_LAYOUT(sizeof(tPluginHost), 128, 256);
EMX_LAYOUT(offsetof(tPluginHost, hostWindow), 4, 8);
EMX_LAYOUT(offsetof(tPluginHost, commandLine), 12, 24);
EMX_LAYOUT(offsetof(tPluginHost, hostVersion), 16, 32);
EMX_LAYOUT(offsetof(tPluginHost, serialDeviceNumber), 18, 34);
EMX_LAYOUT(offsetof(tPluginHost, pluginName), 20, 40);
EMX_LAYOUT(offsetof(tPluginHost, pluginVersion), 24, 48);
EMX_LAYOUT(offsetof(tPluginHost, pluginContext), 28, 56);
EMX_LAYOUT(offsetof(tPluginHost, ignoreFlags), 32, 64);
EMX_LAYOUT(offsetof(tPluginHost, reservedCallback), 36, 72);
EMX_LAYOUT(offsetof(tPluginHost, getPluginContext), 40, 80);
EMX_LAYOUT(offsetof(tPluginHost, writeByte), 44, 88);
EMX_LAYOUT(offsetof(tPluginHost, readByte), 48, 96);
EMX_LAYOUT(offsetof(tPluginHost, addMemoryWatch), 52, 104);
EMX_LAYOUT(offsetof(tPluginHost, removeMemoryWatch), 56, 112);
EMX_LAYOUT(offsetof(tPluginHost, sendKey), 60, 120);
EMX_LAYOUT(offsetof(tPluginHost, sendJoystick), 64, 128);
EMX_LAYOUT(offsetof(tPluginHost, printText), 68, 136);
EMX_LAYOUT(offsetof(tPluginHost, setInterruptLine), 72, 144);
EMX_LAYOUT(offsetof(tPluginHost, getCpuState), 76, 152);
EMX_LAYOUT(offsetof(tPluginHost, restoreSnapshot), 80, 160);
EMX_LAYOUT(offsetof(tPluginHost, storeSnapshot), 84, 168);
EMX_LAYOUT(offsetof(tPluginHost, getVariable), 88, 176);
EMX_LAYOUT(offsetof(tPluginHost, sendPaddles), 92, 184);
EMX_LAYOUT(offsetof(tPluginHost, setVariable), 96, 192);
EMX_LAYOUT(offsetof(tPluginHost, setCpuBreakpoint), 100, 200);
EMX_LAYOUT(offsetof(tPluginHost, getMemoryTypeTable), 104, 208);
EMX_LAYOUT(offsetof(tPluginHost, writeByteTyped), 108, 216);
EMX_LAYOUT(offsetof(tPluginHost, readByteTyped), 112, 224);
EMX_LAYOUT(offsetof(tPluginHost, selectDevice), 116, 232);
EMX_LAYOUT(offsetof(tPluginHost, attachSerialDevice), 120, 240);
EMX_LAYOUT(offsetof(tPluginHost, readSerialDevice), 124, 248);

EMX_LAYOUT(sizeof(tCpuState), 20, 32);
EMX_LAYOUT(offsetof(tCpuState, value3), 2, 2);
EMX_LAYOUT(offsetof(tCpuState, value6), 6, 6);
EMX_LAYOUT(offsetof(tCpuState, text), 12, 16);
EMX_LAYOUT(offsetof(tCpuState, number), 16, 24);

EMX_LAYOUT(sizeof(tPluginConfigItem), 152, 152);
EMX_LAYOUT(offsetof(tPluginConfigItem, name), 4, 4);
EMX_LAYOUT(offsetof(tPluginConfigItem, options), 20, 20);
EMX_LAYOUT(offsetof(tPluginConfigItem, selected), 148, 148);
EMX_LAYOUT(offsetof(tPluginConfig, items), 4, 4);

#undef EMX_LAYOUT

#ifdef __cplusplus
}
#endif
