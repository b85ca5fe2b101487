#include "engine/object/registry/export_registry.h"

#include "engine/core/immortal.h"

namespace Korvane {

TExportRegistry& TExportRegistry::instance()
{
    static TImmortal<TExportRegistry> registry;
    return *registry;
}

void TExportRegistry::clear()
{
    const std::lock_guard lock(kinds.mutex);
    exported.clear();
    kinds.clear();
}

void* TExportRegistry::wrapObject(IObject& object, std::string_view interfaceName)
{
    IExport* wrapper = nullptr;
    kinds.forEach([&](IExport& kind) {
        if (!interfaceName.empty() && equalsIgnoringCase(kind.interfaceName(), interfaceName))
            wrapper = find(kind.name());
    });
    return wrapper ? wrapper->wrapObject(object) : nullptr;
}

Error TExportRegistry::exportClass(std::u16string_view className, std::u16string_view exportPath,
                                   IGlobal& global)
{
    IClass* offered = resolveClassPath(className, global.object().getClass(), global);
    if (!offered)
        return Error::findingClassName;
    const size_t dot = exportPath.find(u'.');
    if (dot == exportPath.npos)
        return Error::missingClassName;
    IExport* kind = find(exportPath.substr(0, dot));
    if (!kind)
        return Error::classNotFound;

    const std::u16string_view name = exportPath.substr(dot + 1);
    const std::lock_guard lock(kinds.mutex);
    if (!kind->exportClass(name, offered))
        return Error::generalRuntime;
    exported.emplace(&global, tExported{kind, std::u16string(name)});
    return Error::ok;
}

bool TExportRegistry::unexportContext(const IGlobal& global)
{
    const std::lock_guard lock(kinds.mutex);
    const bool hasExported = exported.contains(&global);
    // Withdrawing a class may end other scripts, and so change the map.
    while (const auto entry = exported.extract(&global))
        entry.mapped().kind->exportClass(entry.mapped().name, nullptr);
    return hasExported;
}

} // namespace Korvane
