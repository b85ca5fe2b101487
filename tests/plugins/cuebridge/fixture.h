#pragma once

#include "examples/emuhost/machine.h"

#include <gtest/gtest.h>

using emuhost::tExports;
using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// A file in the plugin's folder, for as long as this lives.
class PluginFile {
public:
    PluginFile(std::string_view name, std::string_view content);
    PluginFile(const PluginFile&) = delete;
    ~PluginFile();

private:
    std::string path;
};

// Writes the script, with the helpers below in front of it, and initialises the plugin afresh. The
// script's lines keep their numbers. The file goes once the plugin has started.
bool startScript(emuhost::CPlugin& plugin, std::string_view script);

// A machine with cuebridge in it. Its scripts have all the host functions declared, and two more:
//
//   print(values)   shows them with their types: 1 is an int, 1u a uint, "1" a string, <1 2> a
//                   buffer (beyond 8 bytes only its size: <#9>), (1, 2) an array
//   bytes(values)   makes a buffer
struct ScriptedMachine {
    // Initialises the plugin afresh. The script's lines keep their numbers.
    bool start(std::string_view script);

    // Answers the texts shown since the last time, each ended by ";".
    std::string output();

    template <typename Function, typename... Arguments>
    auto call(Function tExports::*function, Arguments... arguments)
    {
        return plugin.call(function, arguments...);
    }

    emuhost::CMachine machine;
    emuhost::CPlugin& plugin = machine.open("cuebridge");
};

class Bridge : public testing::Test, public ScriptedMachine {
protected:
    // A piece of script, what it shows, and the callbacks that it makes, each ended by ";".
    struct tCase {
        std::string_view script;
        std::string_view shown;
        std::string_view callbacks = "";
    };

    // Runs each behind the preamble. The machine keeps what the earlier ones have done to it.
    void expectCases(std::initializer_list<tCase> cases, std::string_view preamble = "");
};

// A callback that fails.
constexpr auto failing = [](auto...) { return 1; };
