#pragma once

#include "engine/bridge/com/client/com_class.h"
#include "engine/object/registry/import_registry.h"
#include "platform/module.h"

namespace Korvane {

// The kind "com". It finds a class by its ProgID, by its CLSID in braces, or as
// "dll.<file>.<CLSID>" in a server that need not be registered.
class TImportCom final : public IImport, private TClassCom {
public:
    static constexpr std::u16string_view kindName = u"com";

    TImportCom() : TClassCom(kindName) {}
    ~TImportCom() override;

    std::u16string_view name() const override { return kindName; }
    void initialise() override { ole.start(); }
    IClass* classView() override { return this; }
    void listClasses(TString& listing) override { listing.append(u"com.*\n"); }
    bool splitsClassPath() const override { return false; }

    // Null if the object has no type information.
    TObjectPointer wrapDispatch(TComPointer<IDispatch> dispatch);

private:
    using DllCache = std::map<std::u16string, platform::Module, tLessIgnoringCase>;

    IClass* findSubClass(std::u16string_view name) override { return findClass(name); }
    TClassCom* findClass(std::u16string_view name);
    TComPointer<IClassFactory> findFactory(std::u16string_view name);
    // Null if the file is no COM server.
    LPFNGETCLASSOBJECT loadComServerDll(std::u16string_view file);
    std::shared_ptr<TComClass> classOf(IDispatch& object, ITypeInfo& type,
                                       std::u16string_view typeName);
    TComClass& keep(std::shared_ptr<TComClass> type);

    // Each of these three needs those before it.
    TOleSession ole;
    std::unique_ptr<DllCache> dllCache = std::make_unique<DllCache>();
    std::vector<std::shared_ptr<TComClass>> classes;
    // Never held during a call of COM, which may wait for another thread.
    std::mutex cacheLock;
};

// The same as TImportCom::wrapDispatch(), for those who have no import at hand.
TObjectPointer wrapComDispatch(TComPointer<IDispatch> dispatch);

} // namespace Korvane
