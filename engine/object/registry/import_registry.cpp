#include "engine/object/registry/import_registry.h"

#include "engine/core/immortal.h"

#include <set>

namespace Korvane {
namespace {

// Takes the text before the separator off the rest, and the separator with it.
std::u16string_view takeUntil(char16_t separator, std::u16string_view& rest)
{
    const std::u16string_view taken = rest.substr(0, rest.find(separator));
    rest.remove_prefix(std::min(taken.size() + 1, rest.size()));
    return taken;
}

// One import statement at work in its kind.
class TImporter {
public:
    TImporter(IImport& kind, IClass& view, IGlobal* global)
        : kind(kind), view(view), global(global), dependencies(kind.dependencies())
    {}

    // The path starts behind the name of the kind.
    bool importClass(std::u16string_view path)
    {
        IClass* found = kind.splitsClassPath() || path.empty() ? walk(path) : enter(view, path);
        if (found && global) {
            global->addClass(view);
            global->addClass(*found);
        }
        return found != nullptr;
    }

private:
    IClass* walk(std::u16string_view path)
    {
        IClass* current = &view;
        while (current && !path.empty()) {
            const std::u16string_view part = takeUntil(u'.', path);
            current = !global || global->admitsClass(part) ? enter(*current, part) : nullptr;
        }
        return current;
    }

    IClass* enter(IClass& outer, std::u16string_view name)
    {
        if (!dependencies.isEmpty() && visited.insert(name).second)
            importDependenciesOf(name);
        return outer.findSubClass(name);
    }

    // One that cannot be imported is no error.
    void importDependenciesOf(std::u16string_view name)
    {
        for (std::u16string_view entries = dependencies; !entries.empty();) {
            std::u16string_view needed = takeUntil(u';', entries);
            if (!equalsIgnoringCase(takeUntil(u':', needed), name))
                continue;
            while (!needed.empty()) {
                const std::u16string_view dependency = takeUntil(u',', needed);
                if (!dependency.empty() && !visited.contains(dependency))
                    importClass(dependency);
            }
        }
    }

    IImport& kind;
    IClass& view;
    IGlobal* global;
    const TString dependencies;
    // Dependencies may form a circle.
    std::set<std::u16string_view, tLessIgnoringCase> visited;
};

} // namespace

TImportRegistry& TImportRegistry::instance()
{
    static TImmortal<TImportRegistry> registry;
    return *registry;
}

Error TImportRegistry::findClass(std::u16string_view path, IGlobal* global)
{
    if (path.empty())
        return Error::importClassNotFound;
    const std::u16string_view kindName = takeUntil(u'.', path);
    IImport* kind = !global || global->admitsClass(kindName) ? find(kindName) : nullptr;
    IClass* view = kind ? kind->classView() : nullptr;
    if (!view)
        return Error::importType;
    const bool found = TImporter(*kind, *view, global).importClass(path);
    return found ? Error::ok : Error::importClassNotFound;
}

TString TImportRegistry::listClasses() const
{
    TString listing;
    const std::lock_guard lock(kinds.mutex);
    kinds.forEach([&](IImport& kind) { kind.listClasses(listing); });
    return listing;
}

} // namespace Korvane
