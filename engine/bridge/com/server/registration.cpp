#include "engine/bridge/com/server/registration.h"

#include "engine/bridge/com/base/guid_text.h"
#include "engine/bridge/com/server/com_export.h"
#include "engine/bridge/com/server/registry_key.h"
#include "platform/module.h"

#include <algorithm>
#include <olectl.h>

namespace Korvane {
namespace {

constexpr char16_t serverName[] = u"KorvaneDLL";
constexpr std::u16string_view progIdPrefix = u"KorvaneDLL.";
constexpr char16_t classesPath[] = u"SOFTWARE\\Classes\\";
constexpr char16_t clsidsPath[] = u"SOFTWARE\\Classes\\CLSID\\";
// The record of what is registered: for each class a value "CLSID<number>" that holds its CLSID.
constexpr char16_t uninstallPath[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KorvaneDLL_ui";
constexpr std::u16string_view recordPrefix = u"CLSID";

struct tRegistration {
    const IClass* served;
    // Where the first of its names stands in the list of exports.
    uint32_t number;
    std::u16string clsid = {};
    std::u16string progId = {};
};

// A class is registered once, with the last of its CLSIDs and the first of its other names.
std::vector<tRegistration> planRegistrations(const TExportCom::ClassList& classList)
{
    std::vector<tRegistration> plan;
    uint32_t number = 0;
    for (const auto& [name, served] : classList) {
        auto entry = std::ranges::find(plan, served.get(), &tRegistration::served);
        if (entry == plan.end())
            entry = plan.insert(entry, {served.get(), number});
        if (parseGuid(name))
            entry->clsid = name;
        else if (entry->progId.empty())
            entry->progId.append(progIdPrefix).append(name);
        ++number;
    }
    return plan;
}

bool writeKey(const std::u16string& path, const std::u16string& text)
{
    return TRegistryKey::create(path).setText({}, text);
}

// Each key is written after what leads to it, so that a half-done class can be unregistered too.
bool registerClass(tRegistration entry, const TRegistryKey& record)
{
    if (entry.clsid.empty()) {
        GUID fresh;
        if (FAILED(CoCreateGuid(&fresh)))
            return false;
        entry.clsid = formatGuid(fresh);
    }
    const std::u16string key = clsidsPath + entry.clsid;
    const std::u16string recordName(recordPrefix + TString::fromUInt(entry.number));
    const std::u16string library = platform::ownModulePath();
    if (!record.setText(recordName, entry.clsid) || !writeKey(key, serverName) || library.empty() ||
        !writeKey(key + u"\\InProcServer32", library) ||
        !TRegistryKey::create(key + u"\\Programmable"))
        return false;

    return entry.progId.empty() || (writeKey(key + u"\\ProgID", entry.progId) &&
                                    writeKey(key + u"\\VersionIndependentProgID", entry.progId) &&
                                    writeKey(classesPath + entry.progId + u"\\CLSID", entry.clsid));
}

// Both texts come from the registry, and must not lead to any key but one of our own kind.
void unregisterClass(const std::u16string& clsid)
{
    if (!parseGuid(clsid))
        return;
    const std::u16string key = clsidsPath + clsid;
    const std::u16string progId = TRegistryKey::open(key + u"\\ProgID").text({});
    if (isRegistrableName(nameInProgId(progId).value_or(u"")))
        deleteRegistryTree(classesPath + progId);
    deleteRegistryTree(key);
}

} // namespace

bool isRegistrableName(std::u16string_view name)
{
    return !name.empty() && name.find(u'\\') == name.npos && name.find(u'\0') == name.npos;
}

std::optional<std::u16string_view> nameInProgId(std::u16string_view progId)
{
    if (!equalsIgnoringCase(progId.substr(0, progIdPrefix.size()), progIdPrefix))
        return std::nullopt;
    return progId.substr(progIdPrefix.size());
}

HRESULT comServerRegister()
{
    const TExportCom* exports = TExportCom::active();
    if (!exports)
        return SELFREG_E_CLASS;
    comServerUnregister();
    const TRegistryKey record = TRegistryKey::create(uninstallPath);
    if (!record)
        return SELFREG_E_CLASS;

    bool isComplete = true;
    for (const tRegistration& entry : planRegistrations(exports->classes()))
        isComplete &= registerClass(entry, record);
    return isComplete ? S_OK : SELFREG_E_CLASS;
}

HRESULT comServerUnregister()
{
    for (const auto& [name, clsid] : TRegistryKey::open(uninstallPath).texts()) {
        if (name.starts_with(recordPrefix))
            unregisterClass(clsid);
    }
    deleteRegistryTree(uninstallPath);
    return S_OK;
}

} // namespace Korvane
