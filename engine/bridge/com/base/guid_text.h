#pragma once

#include <ole2.h>

#include <optional>
#include <string>

// GUIDs as the registry writes them: in braces, or by a ProgID.
namespace Korvane {

std::optional<GUID> parseGuid(std::u16string_view text);
// With upper-case digits.
std::u16string formatGuid(const GUID& guid);

std::optional<CLSID> clsidOfProgId(std::u16string_view progId);
// Empty if the class has none.
std::u16string progIdOfClsid(const CLSID& clsid);

} // namespace Korvane
