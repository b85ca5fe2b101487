#include "examples/emuhost/machine.h"

#include "engine/core/byte_order.h"
#include "examples/emuhost/callbacks.h"
#include "platform/encoding.h"
#include "platform/path.h"

namespace emuhost {

namespace {

constexpr uint32_t snapshotMagic = 0x48554D45; // "EMUH"
constexpr uint32_t neverIgnored = 0;

Variables registersAtPowerOn()
{
    return {{"cpu_program", 0},
            {"cpu_akku", 0},
            {"cpu_x", 0},
            {"cpu_y", 0},
            {"cpu_stack", 0xFF},
            {"cpu_status", 0},
            {"cpu_interruptMask", 0},
            {"cpu_interruptDriverMask", 0}};
}

} // namespace

std::span<uint8_t> tDevice::memory(int type)
{
    std::vector<uint8_t>& bytes = memories.at(type);
    bytes.resize(addressSpace);
    return bytes;
}

CMachine::CMachine() : hostRecord(makeHostRecord())
{
    for (tDevice& device : devices)
        device.variables = registersAtPowerOn();
    devices[emxDeviceComputer].present = true;
    devices[emxDeviceFirstDrive].present = true;

    variables.insert({{"fps", framesPerSecond},
                      {"frequency", cyclesPerSecond},
                      {"pixelWidth", CScreen::width},
                      {"pixelHeight", CScreen::height},
                      {"pictureFormat", emxPictureRgb},
                      {"palette", CScreen::palette},
                      {"aspectRatio", 0},
                      {"soundFormat", emxSound16Bit},
                      {"sampleRate", CVoice::sampleRate},
                      {"mute", 0},
                      {"cartridgeMode", 3},
                      {"devices", 1},
                      {"joy_main", 0},
                      {"author", "Korvane"},
                      {"version", "1.0"}});
}

CMachine::~CMachine()
{
    while (!plugins.empty())
        unload(*plugins.back());
}

CPlugin& CMachine::open(std::string_view name)
{
    std::u16string path(platform::folderOf(platform::executablePath()));
    path.append(platform::fromUtf8(name)).append(platform::moduleSuffix);
    return *plugins.emplace_back(std::make_unique<CPlugin>(*this, path));
}

CPlugin& CMachine::load(std::string_view name)
{
    CPlugin& plugin = open(name);
    if (!plugin.initialize()) {
        unload(plugin);
        throw std::runtime_error(std::string(name) + " refused to start");
    }
    return plugin;
}

void CMachine::unload(CPlugin& plugin)
{
    // The plugin's last callbacks still walk the list.
    plugin.deinitialize();
    std::erase_if(plugins, [&](const auto& entry) { return entry.get() == &plugin; });
}

bool CMachine::offerAccess(uint16_t address, uint8_t& value, bool write, bool peek)
{
    for (const auto& plugin : plugins) {
        if (plugin->watched[address] && plugin->isRunning() && plugin->exports.memoryEvent &&
            plugin->call(&tExports::memoryEvent, address, &value, write, peek) == emxHandled)
            return true;
    }
    return false;
}

uint8_t CMachine::read(uint16_t address, bool peek)
{
    uint8_t value = 0;
    return offerAccess(address, value, false, peek) ? value : ram[address];
}

void CMachine::write(uint16_t address, uint8_t value)
{
    if (!offerAccess(address, value, true, false))
        ram[address] = value;
}

template <typename Function, typename... Arguments>
void CMachine::broadcast(uint32_t ignoreFlag, Function tExports::*function, Arguments... arguments)
{
    for (const auto& plugin : plugins) {
        const bool wanted = (plugin->record.ignoreFlags & ignoreFlag) == 0;
        if (plugin->isRunning() && plugin->exports.*function && wanted)
            plugin->call(function, arguments...);
    }
}

void CMachine::clock(uint32_t cycles)
{
    broadcast(neverIgnored, &tExports::calc, cycles);
}

void CMachine::pressKey(int virtualKey)
{
    broadcast(neverIgnored, &tExports::event, emxEventKey, virtualKey);
}

void CMachine::reset()
{
    broadcast(neverIgnored, &tExports::reset);
}

void CMachine::showPicture(int format, int width, int height, const void* pixels)
{
    broadcast(emxIgnoreMedia, &tExports::picture, format, width, height, pixels);
}

void CMachine::playSound(int format, int sampleRate, int count, const void* samples)
{
    broadcast(emxIgnoreMedia, &tExports::sound, format, sampleRate, count, samples);
}

void CMachine::setInterruptLine(int line, bool active)
{
    if (std::exchange(interruptLines.at(line), active) != active)
        broadcast(neverIgnored, &tExports::interruptChanged, line, active);
}

void CMachine::runFrame()
{
    for (int line = 0; line < linesPerFrame; ++line)
        clock(cyclesPerLine);

    showPicture(emxPictureRgb, CScreen::width, CScreen::height, screen.render(ram).data());

    std::array<int16_t, CVoice::sampleRate / framesPerSecond> samples;
    voice.render(ram, samples);
    playSound(emxSound16Bit, CVoice::sampleRate, samples.size(), samples.data());
}

std::vector<uint8_t> CMachine::saveSnapshot()
{
    TBuffer snapshot;
    TByteWriter writer(snapshot);
    writer.little(snapshotMagic);
    writer.bytes(ram);
    for (const auto& plugin : plugins) {
        const std::vector<uint8_t> block = plugin->saveBlock();
        writer.little(static_cast<uint32_t>(block.size()));
        writer.bytes(block);
    }
    if (!writer.ok())
        throw std::bad_alloc();
    return {snapshot.data(), snapshot.data() + snapshot.size()};
}

// Bytes behind the last block are allowed: a script gets, and hands back, its whole buffer.
bool CMachine::loadSnapshot(std::span<const uint8_t> snapshot)
{
    TByteReader reader(snapshot);
    const auto magic = reader.little<uint32_t>();
    const auto storedRam = reader.bytes(ram.size());
    std::vector<std::span<const uint8_t>> blocks(plugins.size());
    for (auto& block : blocks)
        block = reader.bytes(reader.little<uint32_t>());
    if (!reader.ok() || magic != snapshotMagic)
        return false;

    std::ranges::copy(storedRam, ram.begin());
    for (size_t index = 0; index < blocks.size(); ++index) {
        if (!blocks[index].empty())
            plugins[index]->loadBlock(blocks[index]);
    }
    return true;
}

} // namespace emuhost
