/*
 * Asks nothing: the choice comes back closed and the path empty, so no script is chosen.
 */
#include "plugins/cuebridge/chooser/script_chooser.h"

namespace cuebridge {

bool canAskForScript()
{
    return false;
}

void scriptChooserWindow(void*, CScriptChoice& choice)
{
    choice.close();
}

std::u16string openFileDialog(void*, const std::u16string&)
{
    return {};
}

} // namespace cuebridge
