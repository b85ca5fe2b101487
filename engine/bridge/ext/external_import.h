#pragma once

#include "engine/bridge/ext/extension_library.h"
#include "engine/object/registry/import_registry.h"

#include <map>
#include <mutex>

namespace Korvane {

// The kind "ext": the classes of the extension libraries that lie beside the running program. Each
// class is made when it is first looked up.
class TImportExternal final : public IImport, private IClass {
public:
    // Makes an empty user class. Since that will point into a library's code, and may outlive the
    // import, it has to keep `library` for as long as it exists.
    using ClassMaker = TObjectPointer(std::u16string_view name,
                                      std::shared_ptr<const void> library);

    explicit TImportExternal(ClassMaker& makeClass) : makeClass(makeClass) {}

    std::u16string_view name() const override { return u"ext"; }
    void initialise() override;
    IClass* classView() override { return this; }
    void listClasses(TString& listing) override;
    TString dependencies() override;

    // Loads every library there, in the order of their names. Of two that list the same class, the
    // later one serves it.
    void scanFolder(std::u16string_view folder);

private:
    using Library = std::shared_ptr<const tExtensionDll>;

    struct tExtensionClass {
        Library library;
        // Null until the library has declared it.
        TClassPointer classObject;
    };

    IClass* findSubClass(std::u16string_view name) override;
    TClassPointer createClass(const Library& library, const std::u16string& name) const;

    ClassMaker& makeClass;
    // A library may import classes while it declares one.
    std::recursive_mutex registryLock;
    std::vector<Library> extensionDlls;
    std::map<std::u16string, tExtensionClass, tLessIgnoringCase> classEntries;
};

} // namespace Korvane
