/*
 * Finds extension libraries in a folder and serves their classes by name. Scanning records which
 * library lists which class; the class itself is made at its first lookup and then kept in the
 * map. Names that nobody lists are offered to the wildcard libraries. One recursive lock guards
 * both the list of libraries and the map, and stays held while a library declares a class.
 */
#include "engine/bridge/ext/external_import.h"

#include "platform/folder.h"
#include "platform/path.h"

namespace Korvane {
namespace {

// Libraries may count on this limit.
constexpr size_t maxNameLength = 31;

} // namespace

void TImportExternal::initialise()
{
    // Without a known program path no folder is scanned, and the import stays empty.
    if (const std::u16string program = platform::executablePath(); !program.empty())
        scanFolder(platform::folderOf(program));
}

void TImportExternal::scanFolder(std::u16string_view folder)
{
    for (const std::u16string& file : platform::listFiles(folder, platform::moduleSuffix)) {
        const Library library = tExtensionDll::load(platform::joinPath(folder, file));
        if (!library)
            continue;

        // An extension may be the engine's last user, and letting go of it at exit would then unmap
        // the very code that does so.
        platform::pinOwnModule();
        const std::lock_guard lock(registryLock);
        extensionDlls.push_back(library);
        for (const std::u16string& className : library->classNames) {
            // The later spelling holds too.
            classEntries.erase(className);
            // A longer name is left out, and findSubClass refuses it too, before it could reach a
            // wildcard library.
            if (className.size() <= maxNameLength)
                classEntries.emplace(className, tExtensionClass{library, {}});
        }
    }
}

void TImportExternal::listClasses(TString& listing)
{
    const std::lock_guard lock(registryLock);
    for (const auto& [className, entry] : classEntries)
        listing.append(u"ext." + className + u"\r\n");
}

TString TImportExternal::dependencies()
{
    const std::lock_guard lock(registryLock);
    TString joined;
    for (const Library& library : extensionDlls) {
        // The separator goes only between texts that are not empty: "a", "" and "b" give "a;b".
        if (!joined.isEmpty() && !library->dependencies.empty())
            joined.append(u';');
        joined.append(library->dependencies);
    }
    return joined;
}

IClass* TImportExternal::findSubClass(std::u16string_view name)
{
    if (name.size() > maxNameLength)
        return nullptr;

    const std::lock_guard lock(registryLock);
    if (const auto listed = classEntries.find(name); listed != classEntries.end()) {
        auto& [spelling, entry] = *listed;
        // If the library declines, the pointer stays null and the next lookup tries again. Classes
        // imported meanwhile may add entries, which leaves references into a std::map valid.
        if (!entry.classObject)
            entry.classObject = createClass(entry.library, spelling);
        return entry.classObject.get();
    }

    const std::u16string spelling(name);
    // Asked in the order of loading, and the first that declares the class serves it from then on.
    // A refusal is not remembered, so an unknown name is offered again at each lookup.
    for (const Library& library : extensionDlls) {
        if (!library->wildcard)
            continue;
        if (const TClassPointer created = createClass(library, spelling)) {
            classEntries.insert_or_assign(spelling, tExtensionClass{library, created});
            // The entry in the map keeps the class alive after the local pointer has gone.
            return created.get();
        }
    }
    return nullptr;
}

TClassPointer TImportExternal::createClass(const Library& library, const std::u16string& name) const
{
    const TObjectPointer userClass = makeClass(name, library);
    // Zero from the library means success. Without a user class it is not called at all.
    const bool declared = userClass && library->registerClass(name.c_str(), userClass.get()) == 0;
    return declared ? userClass->getClass() : nullptr;
}

} // namespace Korvane
