#pragma once

#include "tests/support/temp_folder.h"

#include <optional>
#include <vector>

namespace support {

struct CommandResult {
    // 128 + the number of the signal when one ended the program.
    int exitCode = 0;
    std::string output;
    std::string errors;
};

// A peer program, found through PATH and started without a shell, that runs beside the test. It is
// killed if it outlives this object. A program that is missing throws, which fails the test.
class Command {
public:
    explicit Command(const std::vector<std::string>& arguments, std::string_view input = {});
    ~Command();

    // What it has written so far.
    std::string output() const { return folder.read("output"); }
    std::string errors() const { return folder.read("errors"); }

    // Waits for the end; throws when that takes unreasonably long.
    CommandResult finish();

private:
    TempFolder folder;
    int process = 0;
    std::optional<int> exitCode;
};

inline CommandResult run(const std::vector<std::string>& arguments, std::string_view input = {})
{
    return Command(arguments, input).finish();
}

} // namespace support
