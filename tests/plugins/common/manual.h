#pragma once

#include "tests/support/files.h"
#include "tests/support/posix/command.h"

#include <filesystem>

// The examples of the pages in docs/, run as a reader would run them.
namespace manual {

// The blocks of a page that are marked with the language, one after another. The page's path is
// relative to docs/.
inline std::string codeBlocks(std::string_view page, std::string_view language)
{
    const std::string opening = "```" + std::string(language) + "\n";
    const std::string text = support::readFile(KORVANE_SOURCE_DIR "/docs/" + std::string(page));
    std::string blocks;
    for (size_t start = text.find(opening); start != text.npos; start = text.find(opening, start)) {
        start += opening.size();
        const size_t end = text.find("```", start);
        blocks += text.substr(start, end - start);
        start = end;
    }
    return blocks;
}

// The blocks of a page in docs/plugins that are marked as shell commands.
inline std::string shellExamples(std::string_view page)
{
    return codeBlocks("plugins/" + std::string(page), "sh");
}

// Makes `root` stand for the root of this source tree, as far as the pages need it: its
// build/native/bin holds the built programs, and its engine and examples are the tree's.
inline void makeSourceTree(const std::string& root)
{
    namespace fs = std::filesystem;
    const fs::path tree(root);
    fs::create_directories(tree / "build/native");
    fs::create_directory_symlink(KORVANE_BINARY_DIR, tree / "build/native/bin");
    for (const char* folder : {"engine", "examples"})
        fs::create_directory_symlink(fs::path(KORVANE_SOURCE_DIR) / folder, tree / folder);
}

// Where a reader keeps the documents: in ~/Documents, in the home itself for want of that, or in
// the folder that $XDG_DOCUMENTS_DIR names.
enum class Documents { usual, home, chosen };

// The documents folder of a reader whose home is `home`.
inline std::string documentsFolder(const std::string& home, Documents documents)
{
    switch (documents) {
    case Documents::usual:
        return home + "/Documents";
    case Documents::home:
        return home;
    case Documents::chosen:
        break;
    }
    return home + "/papers";
}

// Runs the shell examples of a plugin's page from the root of the source tree, for which `root`
// stands. It is the home folder too, and it has the documents folder that `documents` says. PATH
// stays as it is.
inline support::CommandResult runShellExamples(std::string_view page, const std::string& root,
                                               Documents documents = Documents::usual)
{
    makeSourceTree(root);
    std::string setting = "cd '" + root + "' && export HOME=\"$PWD\" && unset XDG_DOCUMENTS_DIR";
    if (documents != Documents::home) {
        const std::string folder = documentsFolder(root, documents);
        setting += " && mkdir '" + folder + "'";
        if (documents == Documents::chosen)
            setting += " && export XDG_DOCUMENTS_DIR='" + folder + "'";
    }
    return support::run({"sh", "-c", setting + " && set -e\n" + shellExamples(page)});
}

} // namespace manual
