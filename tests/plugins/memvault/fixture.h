#pragma once

#include "examples/emuhost/machine.h"

#include <algorithm>
#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// A machine with the cartridge plugged in, driven as a program on that machine would.
class Cartridge : public testing::Test {
protected:
    enum Register : uint16_t {
        status = 0xDF00,
        command = 0xDF01,
        computerAddress = 0xDF02,
        unitAddress = 0xDF04,
        bank = 0xDF06,
        length = 0xDF07,
        interruptMask = 0xDF09,
        addressControl = 0xDF0A
    };

    enum Command : uint8_t { stash = 0x90, fetch = 0x91, swap = 0x92, verify = 0x93 };

    void choose(std::string_view mode) { ASSERT_TRUE(plugin.choose("RAM Extension", mode)); }
    std::string fillLevel() { return plugin.settings().items[1].options[0]; }

    void put(uint16_t address, const Bytes& bytes)
    {
        for (const uint8_t byte : bytes)
            machine.write(address++, byte);
    }

    Bytes peek(uint16_t address, size_t count)
    {
        Bytes bytes(count);
        for (uint8_t& byte : bytes)
            byte = machine.read(address++, true);
        return bytes;
    }

    void transfer(uint8_t operation, uint16_t address, uint32_t offset, uint16_t count)
    {
        put(computerAddress,
            {uint8_t(address), uint8_t(address >> 8), uint8_t(offset), uint8_t(offset >> 8),
             uint8_t(offset >> 16), uint8_t(count), uint8_t(count >> 8)});
        machine.write(command, operation);
    }

    // Looks into the unit's RAM by way of a scratch area.
    Bytes stored(uint32_t offset, uint16_t count)
    {
        transfer(fetch, 0xC000, offset, count);
        return peek(0xC000, count);
    }

    emuhost::CMachine machine;
    emuhost::CPlugin& plugin = machine.load("memvault");
};
