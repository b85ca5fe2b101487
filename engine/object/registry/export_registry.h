#pragma once

#include "engine/object/model/global.h"
#include "engine/object/registry/kind_table.h"

#include <string>

namespace Korvane {

// A foreign runtime that takes a script's classes and objects. All scripts on all threads share
// it. It is destroyed when the library is unloaded.
class IExport {
public:
    virtual ~IExport() = default;

    virtual std::u16string_view name() const = 0;
    // Called once, before the first use.
    virtual void initialise() {}
    // The name for which IObject::queryInterface() answers what wrapObject() makes.
    virtual std::string_view interfaceName() const { return {}; }
    virtual void* wrapObject(IObject&) { return nullptr; }
    // Offers the class under the name, or withdraws the name if it is null. False for a refusal.
    // One thread at a time calls this.
    virtual bool exportClass(std::u16string_view /*name*/, IClass*) { return false; }
};

class TExportRegistry {
public:
    static TExportRegistry& instance();

    void add(std::unique_ptr<IExport> kind) { kinds.add(std::move(kind)); }
    void clear();
    IExport* find(std::u16string_view name) { return kinds.find(name); }

    // Null if no kind has that interface, whose name ignores case.
    void* wrapObject(IObject& object, std::string_view interfaceName);

    // Offers a class of the script under a path such as "com.Widget".
    Error exportClass(std::u16string_view className, std::u16string_view exportPath,
                      IGlobal& global);
    // Withdraws all that the script has exported. False if that is nothing.
    bool unexportContext(const IGlobal& global);

private:
    struct tExported {
        IExport* kind;
        std::u16string name;
    };

    TKindTable<IExport> kinds;
    std::multimap<const IGlobal*, tExported> exported;
};

} // namespace Korvane
