#pragma once

#include "tests/support/files.h"
#include "tests/support/posix/command.h"

// The shell examples of the plugins' pages, run as a reader would run them.
namespace manual {

// The blocks of a page in docs/plugins that are marked as shell commands, one after another.
inline std::string shellExamples(std::string_view page)
{
    constexpr std::string_view opening = "```sh\n";
    const std::string text =
        support::readFile(KORVANE_SOURCE_DIR "/docs/plugins/" + std::string(page));
    std::string commands;
    for (size_t start = text.find(opening); start != text.npos; start = text.find(opening, start)) {
        start += opening.size();
        const size_t end = text.find("```", start);
        commands += text.substr(start, end - start);
        start = end;
    }
    return commands;
}

// Runs them in `home`, which stands for the reader's home folder, with the built programs first
// along PATH. The documents folder is then ~/Documents.
inline support::CommandResult runShellExamples(std::string_view page, const std::string& home)
{
    const std::string setting = "cd '" + home + "' && export HOME=\"$PWD\" PATH='" +
                                KORVANE_BINARY_DIR "':\"$PATH\" && unset XDG_DOCUMENTS_DIR && " +
                                "mkdir -p Documents && set -e\n";
    return support::run({"sh", "-c", setting + shellExamples(page)});
}

} // namespace manual
