#pragma once

#include <string>
#include <vector>

namespace cuebridge {

// What the selection window offers, and what the user has made of it so far. The first entry stands
// for the system's file dialog and is selected at the start; the others are script files.
class CScriptChoice {
public:
    struct tEntry {
        std::u16string label;
        std::u16string path;
    };

    // Lists the scripts of both folders, in this order. An empty name is no folder.
    CScriptChoice(std::u16string_view documentsFolder, std::u16string_view pluginFolder);

    const std::vector<tEntry>& entries() const { return list; }

    // An index outside the list selects the first entry.
    void select(size_t index) { selected = index < list.size() ? index : 0; }
    // The user wants no script at all.
    void close() { closed = true; }

    bool wantsFileDialog() const { return !closed && selected == 0; }
    // Empty unless a file is chosen.
    std::u16string path() const { return closed ? u"" : list[selected].path; }

private:
    std::vector<tEntry> list;
    size_t selected = 0;
    bool closed = false;
};

} // namespace cuebridge
