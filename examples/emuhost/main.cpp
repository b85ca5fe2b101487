// Runs plugins in the stand-in machine for a number of frames.

#include "engine/core/byte_order.h"
#include "examples/emuhost/machine.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace emuhost {

namespace {

constexpr const char* usage = R"(usage: emuhost [option]... plugin... [plugin option]...

Loads the plugins (cuebridge, memvault, dialbox, reelcast, loopshot) from the folder of this
program and runs them. Everything behind their names is the command line that they see.

  --frames=N            how many frames to run, 50 to the second (default 250)
  --real-time           no faster than the machine would
  --record              press Insert before the first frame and after the last
  --choose=ITEM=OPTION  change a setting, such as "--choose=RAM Extension=GeoRAM 2MB"
)";

struct tChoice {
    std::string_view item;
    std::string_view option;
};

struct tOptions {
    uint32_t frames = 250;
    bool realTime = false;
    bool record = false;
    std::vector<tChoice> choices;
    std::vector<std::string_view> plugins;
    std::string commandLine = "emuhost";
};

bool parseOption(std::string_view argument, tOptions& options)
{
    const auto split = [](std::string_view text) {
        const size_t sign = std::min(text.find('='), text.size());
        return std::pair(text.substr(0, sign), text.substr(std::min(sign + 1, text.size())));
    };

    const auto [name, value] = split(argument);
    if (name == "--frames") {
        const char* end = value.data() + value.size();
        const auto result = std::from_chars(value.data(), end, options.frames);
        return result.ec == std::errc{} && result.ptr == end;
    }
    if (name == "--choose") {
        const auto [item, option] = split(value);
        options.choices.push_back({item, option});
    } else if (argument == "--real-time") {
        options.realTime = true;
    } else if (argument == "--record") {
        options.record = true;
    } else {
        return false;
    }
    return true;
}

std::optional<tOptions> parseArguments(std::span<char*> arguments)
{
    tOptions options;
    auto next = arguments.begin();
    for (; next != arguments.end() && **next == '-'; ++next) {
        if (!parseOption(*next, options))
            return std::nullopt;
    }
    for (; next != arguments.end() && **next != '-'; ++next)
        options.plugins.emplace_back(*next);
    for (; next != arguments.end(); ++next)
        options.commandLine.append(" ").append(*next);

    if (options.plugins.empty())
        return std::nullopt;
    return options;
}

// Gives the recorders something to see and hear when no script does.
void powerOn(std::span<uint8_t> ram)
{
    constexpr std::string_view greeting = "KORVANE STAND-IN HOST";
    constexpr uint8_t blue = 6;
    constexpr uint8_t lightBlue = 14;
    constexpr uint16_t concertPitch = 7493;

    ram[CScreen::borderColour] = lightBlue;
    ram[CScreen::backgroundColour] = blue;
    std::fill_n(&ram[CScreen::cellColours], CScreen::columns * CScreen::rows, lightBlue);
    std::ranges::copy(greeting, &ram[CScreen::cells + CScreen::columns + 1]);
    storeLittle(&ram[CVoice::pitch], concertPitch);
    ram[CVoice::volume] = 4;
}

void applyChoice(const tChoice& choice, std::span<CPlugin*> plugins)
{
    const auto takes = [&](CPlugin* plugin) { return plugin->choose(choice.item, choice.option); };
    if (std::ranges::none_of(plugins, takes)) {
        throw std::runtime_error("no plugin offers \"" + std::string(choice.option) + "\" for \"" +
                                 std::string(choice.item) + "\"");
    }
}

void run(const tOptions& options)
{
    CMachine machine;
    machine.commandLine = options.commandLine;
    machine.trace = Trace::off;
    // Standard output may be carrying a video.
    machine.printText = [](const char* text) { std::fprintf(stderr, "%s\n", text); };
    powerOn(machine.ram);

    std::vector<CPlugin*> plugins;
    for (const std::string_view name : options.plugins)
        plugins.push_back(&machine.load(name));
    for (const tChoice& choice : options.choices)
        applyChoice(choice, plugins);
    machine.reset();

    if (options.record)
        machine.pressKey(emxKeyInsert);
    auto due = std::chrono::steady_clock::now();
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        machine.runFrame();
        due += std::chrono::milliseconds(1000 / CMachine::framesPerSecond);
        if (options.realTime)
            std::this_thread::sleep_until(due);
    }
    if (options.record)
        machine.pressKey(emxKeyInsert);
}

} // namespace

} // namespace emuhost

int main(int count, char** arguments)
{
    const auto options = emuhost::parseArguments({arguments + 1, arguments + count});
    if (!options) {
        std::fputs(emuhost::usage, stderr);
        return 2;
    }

    try {
        emuhost::run(*options);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "emuhost: %s\n", error.what());
        return 1;
    }
}
