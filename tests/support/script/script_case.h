#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Scripts that state their own outcome. A file holds one, or several under "## " headings; in a
// page of the manual each ```kvx block is one. Each runs in a ScriptHost and a folder of its own,
// and timers run for as long as output is missing.
//
//     ## A sum
//     print(1 + 2)        # expect: 3
//     # expect: the next thing printed, or last of all what main() returns
//     print(missing)
//     #     ^^^^^^^ run error 7
//
// An error is a "compile error" or a "run error", and lies where the carets point in the line
// above; without carets its position is not checked. Such a line is taken out of the script, and
// so are the line ends behind its last line. A script whose heading ends in ".kvx" does not run,
// but is a file in the folder of those that follow it.
namespace support {

struct ScriptCase {
    // Such as "loops.kvx:12 A loop without a condition".
    std::string name;
    std::string text;
    std::map<std::string, std::string> files = {};
};

// The cases in a .kvx or .md file, or in all such files of a folder. Throws if there are none.
std::vector<ScriptCase> loadScriptCases(std::string_view path);

// Answers how the outcome differs from the stated one; empty if it does not.
std::string checkScriptCase(const ScriptCase& script);

} // namespace support
