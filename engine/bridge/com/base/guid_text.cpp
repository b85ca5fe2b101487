/*
 * Converts GUIDs and ProgIDs to and from UTF-16 text through the system's OLE functions;
 * unreadable text gives nullopt, and a class without a ProgID gives an empty string.
 */
#include "engine/bridge/com/base/guid_text.h"

#include "engine/bridge/com/base/automation.h"
#include "engine/core/scope_guard.h"

namespace Korvane {
namespace {

// The system would take the empty text for the null GUID, and overlook what follows a zero unit.
std::optional<GUID> readGuid(std::u16string_view text, auto read)
{
    // The system reads up to a terminator, which a string view need not have.
    std::wstring terminated(text.begin(), text.end());
    GUID guid;
    if (text.empty() || text.find(u'\0') != text.npos || FAILED(read(terminated.data(), &guid)))
        return std::nullopt;
    return guid;
}

} // namespace

std::optional<GUID> parseGuid(std::u16string_view text)
{
    return readGuid(text, IIDFromString);
}

std::u16string formatGuid(const GUID& guid)
{
    wchar_t text[std::size("{00000000-0000-0000-0000-000000000000}")] = {};
    StringFromGUID2(guid, text, std::size(text));
    return std::u16string(asText(text));
}

std::optional<CLSID> clsidOfProgId(std::u16string_view progId)
{
    return readGuid(progId, CLSIDFromProgID);
}

std::u16string progIdOfClsid(const CLSID& clsid)
{
    wchar_t* progId = nullptr;
    if (FAILED(ProgIDFromCLSID(clsid, &progId)))
        return {};
    // The system allocates the text with the COM allocator. The guard frees it only after the
    // return value has been copied from it.
    const TScopeExit release([&] { CoTaskMemFree(progId); });
    return std::u16string(asText(progId));
}

} // namespace Korvane
