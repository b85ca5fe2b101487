#pragma once

#include "engine/object/model/global.h"
#include "engine/object/registry/kind_table.h"

namespace Korvane {

// A source of classes, named by the first part of an import path. All scripts on all threads share
// it. It is destroyed when the library is unloaded.
class IImport {
public:
    virtual ~IImport() = default;

    virtual std::u16string_view name() const = 0;
    // Called once, before the first class is looked up.
    virtual void initialise() {}
    // The class whose nested classes can be imported; null if the kind cannot work here.
    virtual IClass* classView() = 0;
    // Appends one import path a line.
    virtual void listClasses(TString& listing) = 0;
    // The classes that come along with others, such as "car:wheel,motor;motor:piston".
    virtual TString dependencies() { return {}; }
    // False if the dots behind the kind's own belong to the name of one class.
    virtual bool splitsClassPath() const { return true; }
};

class TImportRegistry {
public:
    static TImportRegistry& instance();

    void add(std::unique_ptr<IImport> kind) { kinds.add(std::move(kind)); }
    void clear() { kinds.clear(); }
    IImport* find(std::u16string_view name) { return kinds.find(name); }

    // Resolves a path such as "sys.Timer". A script, if given, has to admit every part of it, and
    // gets the kind, the class and the classes that this depends on.
    Error findClass(std::u16string_view path, IGlobal* global);
    // What the kinds list, initialised or not.
    TString listClasses() const;

private:
    TKindTable<IImport> kinds;
};

} // namespace Korvane
