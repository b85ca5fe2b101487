#pragma once

#include "plugins/cuebridge/chooser/script_choice.h"

// Asking the user for a script. Both calls return only once there is an answer, and `owner` is the
// host's window. Only Windows has them: elsewhere the user is taken to have declined.
namespace cuebridge {

// Whether the user can be asked at all. Where not, the plugin says which script it has missed.
bool canAskForScript();

void scriptChooserWindow(void* owner, CScriptChoice& choice);

// Answers the path that the user picked, or an empty one.
std::u16string openFileDialog(void* owner, const std::u16string& folder);

} // namespace cuebridge
