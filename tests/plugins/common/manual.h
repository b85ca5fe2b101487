#pragma once

#include "tests/support/files.h"
#include "tests/support/posix/command.h"

#include <filesystem>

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

// Runs them as a reader runs them, from the root of this source tree. `root` stands for that: its
// build/native/bin holds the built programs, its examples are the tree's, and it is the home
// folder too, so that the documents folder is ~/Documents. PATH stays as it is.
inline support::CommandResult runShellExamples(std::string_view page, const std::string& root)
{
    namespace fs = std::filesystem;
    const fs::path tree(root);
    fs::create_directories(tree / "build/native");
    fs::create_directory_symlink(KORVANE_BINARY_DIR, tree / "build/native/bin");
    fs::create_directory_symlink(KORVANE_SOURCE_DIR "/examples", tree / "examples");
    const std::string setting = "cd '" + root + "' && export HOME=\"$PWD\" && " +
                                "unset XDG_DOCUMENTS_DIR && mkdir -p Documents && set -e\n";
    return support::run({"sh", "-c", setting + shellExamples(page)});
}

} // namespace manual
