/*
 * Fills the list once, in the constructor, and leaves it unchanged afterwards.
 */
#include "plugins/cuebridge/chooser/script_choice.h"

#include "platform/folder.h"
#include "platform/path.h"

namespace cuebridge {

CScriptChoice::CScriptChoice(std::u16string_view documentsFolder, std::u16string_view pluginFolder)
    : list{{u"Open File Dialog...", u""}}
{
    // Without folders or matches the dialog's entry is still there, so index 0 stays valid.
    for (const std::u16string_view folder : {documentsFolder, pluginFolder}) {
        if (folder.empty())
            continue;
        for (const std::u16string& name : platform::listFiles(folder, u".kvx"))
            list.push_back({name, platform::joinPath(folder, name)});
    }
}

} // namespace cuebridge
