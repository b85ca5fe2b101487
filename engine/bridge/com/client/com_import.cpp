/*
 * Resolves a name to a COM class and wraps existing COM objects for scripts. findClass() asks the
 * tree first, then gets a factory from a named DLL or through the registry, makes the class,
 * stores it in the list that owns it and enters it in the tree, which holds plain pointers.
 * wrapDispatch() starts from an object instead, and reuses a known class where name and GUID
 * agree.
 */
#include "engine/bridge/com/client/com_import.h"

#include "engine/bridge/com/base/guid_text.h"
#include "engine/bridge/com/client/com_object.h"
#include "engine/bridge/com/client/type_reader.h"

namespace Korvane {
namespace {

constexpr std::u16string_view dllPrefix = u"dll.";

LPFNGETCLASSOBJECT entryPointOf(const platform::Module& server)
{
    return server.find<std::remove_pointer_t<LPFNGETCLASSOBJECT>>("DllGetClassObject");
}

} // namespace

TImportCom::~TImportCom()
{
    THostWindow::unregisterClass();
    // Letting go of the cache without destroying it means that no Module is destroyed while the
    // process ends.
    if (isProcessEnding())
        std::ignore = dllCache.release();
}

TClassCom* TImportCom::findClass(std::u16string_view name)
{
    if (TClassCom* known = findEntry(name))
        return known;
    TComPointer<IClassFactory> factory = findFactory(name);
    std::shared_ptr<TComClass> made = factory ? TComClass::ofFactory(std::move(factory)) : nullptr;
    if (!made)
        return nullptr;

    // keep() has to come first, as the tree does not own the class. The type's own name may be
    // empty, and is then not entered.
    TComClass& added = keep(std::move(made));
    addClass(added, name);
    addClass(added, added.name());
    return &added;
}

// A server that cannot be loaded leaves the rest of the name to the registry.
TComPointer<IClassFactory> TImportCom::findFactory(std::u16string_view name)
{
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    const size_t dot = name.find(u'.', dllPrefix.size());
    if (dot != name.npos && equalsIgnoringCase(name.substr(0, dllPrefix.size()), dllPrefix)) {
        // For "dll.server.{...}" the second dot is at 10, so the file is the 6 characters from 4
        // on, and the CLSID begins at 11.
        getClassObject = loadComServerDll(name.substr(dllPrefix.size(), dot - dllPrefix.size()));
        name.remove_prefix(dot + 1);
    }

    std::optional<CLSID> clsid = parseGuid(name);
    if (!clsid && !getClassObject)
        clsid = clsidOfProgId(name);
    if (!clsid)
        return nullptr;
    return obtainById<IClassFactory>([&](REFIID iid, void** out) {
        return getClassObject ? getClassObject(*clsid, iid, out)
                              : CoGetClassObject(*clsid, CLSCTX_INPROC_SERVER, nullptr, iid, out);
    });
}

LPFNGETCLASSOBJECT TImportCom::loadComServerDll(std::u16string_view file)
{
    {
        const std::lock_guard lock(cacheLock);
        if (const auto known = dllCache->find(file); known != dllCache->end())
            return entryPointOf(known->second);
    }
    // Loaded outside the lock, so two threads may load the same file. try_emplace() then keeps the
    // first module, and the spare one is destroyed after the lock, being declared before it.
    platform::Module server(file);
    if (!entryPointOf(server))
        return nullptr;
    const std::lock_guard lock(cacheLock);
    const auto entry = dllCache->try_emplace(std::u16string(file), std::move(server)).first;
    return entryPointOf(entry->second);
}

TComClass& TImportCom::keep(std::shared_ptr<TComClass> type)
{
    const std::lock_guard lock(cacheLock);
    return *classes.emplace_back(std::move(type));
}

TObjectPointer TImportCom::wrapDispatch(TComPointer<IDispatch> dispatch)
{
    const TComPointer<ITypeInfo> type = typeInfoOf(*dispatch);
    const std::optional<std::u16string> typeName =
        type ? nameOf(*type, MEMBERID_NIL) : std::nullopt;
    if (!typeName)
        return nullptr;
    std::shared_ptr<TComClass> classObject = classOf(*dispatch, *type, *typeName);
    return makeUnknown<TObjectCom>(std::move(classObject), std::move(dispatch), tEventTarget());
}

// Names are not unique, so a known class serves only if its GUID is the same too.
std::shared_ptr<TComClass> TImportCom::classOf(IDispatch& object, ITypeInfo& type,
                                               std::u16string_view typeName)
{
    const GUID guid = guidOf(type);
    const bool isIdentifiable = guid != GUID_NULL && !typeName.empty();
    auto* known = isIdentifiable ? dynamic_cast<TComClass*>(findClass(typeName)) : nullptr;
    if (known && known->typeGuid() == guid)
        return known->shared_from_this();

    auto made = std::make_shared<TComClass>(object, &type);
    // A known class with another GUID keeps the name, and the new one then lives only while
    // something holds it. A plain node fails the cast above and gives up its place.
    if (isIdentifiable && !known)
        replaceClass(keep(made), typeName);
    return made;
}

TObjectPointer wrapComDispatch(TComPointer<IDispatch> dispatch)
{
    auto* import = static_cast<TImportCom*>(TImportRegistry::instance().find(TImportCom::kindName));
    return import ? import->wrapDispatch(std::move(dispatch)) : nullptr;
}

} // namespace Korvane
