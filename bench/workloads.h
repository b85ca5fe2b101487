#pragma once

#include "examples/emuhost/machine.h"

#include <string>

// What more than one group of rows works on.
namespace bench {

// Twins of so many lines, a multiple of ten, in which no two declarations have the same name.
// Their function `sum` answers what the top level has worked out.
std::u16string korvaneLines(int count);
std::string luaLines(int count);

// A machine that notes nothing, and whose cuebridge would run bench/watcher.kvx.
struct tQuietMachine : emuhost::CMachine {
    static constexpr uint16_t watchedAddress = 0xC000;

    tQuietMachine();
};

} // namespace bench
