/*
 * Wraps one registry key in an object that owns its handle and closes it in the destructor.
 * Opening and creating never report an error: failure gives an object with a null handle, on which
 * each operation fails or finds nothing. Callers can therefore chain a call onto the result and
 * need to test the object only if they must tell the cases apart.
 */
#include "engine/bridge/com/server/registry_key.h"

#include "engine/bridge/com/base/automation.h"

namespace Korvane {

TRegistryKey TRegistryKey::open(const std::u16string& path)
{
    HKEY opened = nullptr;
    const LSTATUS status =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, asWide(path.c_str()), 0, KEY_READ, &opened);
    return TRegistryKey(status == ERROR_SUCCESS ? opened : nullptr);
}

TRegistryKey TRegistryKey::create(const std::u16string& path)
{
    HKEY created = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, asWide(path.c_str()), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created, nullptr);
    return TRegistryKey(status == ERROR_SUCCESS ? created : nullptr);
}

TRegistryKey::~TRegistryKey()
{
    if (key)
        RegCloseKey(key);
}

bool TRegistryKey::setText(const std::u16string& name, const std::u16string& text) const
{
    // Registry sizes are in bytes and include the closing zero unit: "abc" takes (3 + 1) * 2 = 8.
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    return key &&
           RegSetValueExW(key, asWide(name.c_str()), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), size) == ERROR_SUCCESS;
}

std::u16string TRegistryKey::text(const std::u16string& name) const
{
    // What is stored need not end in a zero unit, so the last one is not offered.
    wchar_t units[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH * sizeof(wchar_t);
    DWORD type = REG_NONE;
    const bool isRead =
        key && RegQueryValueExW(key, asWide(name.c_str()), nullptr, &type,
                                reinterpret_cast<BYTE*>(units), &size) == ERROR_SUCCESS;
    // A longer value has failed with ERROR_MORE_DATA by now. Other types, REG_EXPAND_SZ among
    // them, count as no text.
    return std::u16string(isRead && type == REG_SZ ? asText(units) : u"");
}

std::vector<TRegistryKey::tValue> TRegistryKey::texts() const
{
    std::vector<tValue> values;
    for (DWORD i = 0; key; ++i) {
        wchar_t units[MAX_PATH];
        // Set anew on each turn, because the call overwrites it with the length of the name it
        // found.
        DWORD length = MAX_PATH;
        const LSTATUS status =
            RegEnumValueW(key, i, units, &length, nullptr, nullptr, nullptr, nullptr);
        // Only this name is too long for the buffer. The values after it are still listed.
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            break;
        const std::u16string name(units, units + length);
        if (std::u16string content = text(name); !content.empty())
            values.push_back({name, std::move(content)});
    }
    return values;
}

void TRegistryKey::deleteSubkeys() const
{
    wchar_t name[MAX_PATH];
    // Each deletion moves the remaining subkeys down, so the next one is again at index 0. Going
    // on after a failure would meet the same subkey forever.
    while (key && RegEnumKeyW(key, 0, name, MAX_PATH) == ERROR_SUCCESS) {
        if (RegDeleteKeyW(key, name) != ERROR_SUCCESS)
            return;
    }
}

void deleteRegistryTree(const std::u16string& path)
{
    // The temporary closes its handle at the end of this statement. The call below deletes only a
    // key without subkeys, so it fails if any were left.
    TRegistryKey::open(path).deleteSubkeys();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, asWide(path.c_str()));
}

} // namespace Korvane
