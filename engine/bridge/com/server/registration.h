#pragma once

#include <ole2.h>

#include <optional>
#include <string_view>

// The entries under HKEY_LOCAL_MACHINE by which COM finds the exported classes.
namespace Korvane {

// Whether the name makes exactly one key of the registry.
bool isRegistrableName(std::u16string_view name);
// What follows our prefix; nothing if the ProgID is not one of ours.
std::optional<std::u16string_view> nameInProgId(std::u16string_view progId);

// Replaces what was registered before. A class that is exported without a CLSID gets a new one.
HRESULT comServerRegister();
// Goes by the record that registering has left, whatever is exported now.
HRESULT comServerUnregister();

} // namespace Korvane
