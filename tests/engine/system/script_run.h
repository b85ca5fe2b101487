#pragma once

#include "tests/support/script/script_host.h"

#include <string>

namespace support {

// Compiles and runs a script in a context of its own. Answers what it printed, each line followed
// by a line feed, or "error" and the code of the error that stopped it.
inline std::string runScript(const std::string& text)
{
    ScriptHost host;
    if (!host.compile(text) || !host.run())
        return "error " + std::to_string(host.error().code);
    std::string printed;
    for (const std::string& line : host.output())
        printed += line + "\n";
    return printed;
}

} // namespace support
