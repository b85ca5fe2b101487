/*
 * Builds a script class from a sample COM object and describes its members to scripts. The
 * constructor fills the member table once, from the type information, the engine's additional
 * methods and the event interfaces, and the lookups then only read it. ofFactory() also keeps the
 * factory and the sample, which createInstance() may hand out before it asks the factory for more;
 * a class made without a factory can only describe.
 */
#include "engine/bridge/com/client/com_class.h"

#include "engine/bridge/com/client/com_object.h"
#include "engine/bridge/com/client/type_reader.h"

namespace Korvane {
namespace {

TComPointer<IDispatch> createObject(IClassFactory& factory)
{
    return obtainById<IDispatch>(
        [&](REFIID iid, void** out) { return factory.CreateInstance(nullptr, iid, out); });
}

bool couldBeEventInterface(const TYPEATTR& type)
{
    return type.typekind == TKIND_DISPATCH && type.cVars == 0 &&
           (type.wTypeFlags & TYPEFLAG_FDISPATCHABLE);
}

template <typename Record>
auto describeAll(const tComMembers::Table<Record>& table)
{
    std::vector<decltype(Record().describe({}))> members;
    for (const auto& [name, record] : table)
        members.push_back(record.describe(name));
    return members;
}

template <typename Record>
auto describeOne(const tComMembers::Table<Record>& table, std::u16string_view name)
{
    const auto found = table.find(name);
    return found != table.end() ? std::optional(found->second.describe(found->first))
                                : std::nullopt;
}

} // namespace

std::shared_ptr<TComClass> TComClass::ofFactory(TComPointer<IClassFactory> factory)
{
    TComPointer<IDispatch> object = createObject(*factory);
    if (!object)
        return nullptr;
    const auto made = std::make_shared<TComClass>(*object, typeInfoOf(*object).get());
    factory->LockServer(TRUE);
    made->classFactory = std::move(factory);
    made->firstObject = std::move(object);
    return made;
}

TComClass::TComClass(IDispatch& example, ITypeInfo* type)
    : TClassCom(type ? nameOf(*type, MEMBERID_NIL).value_or(u"") : u""),
      guid(type ? guidOf(*type) : GUID_NULL)
{
    if (!type)
        return;
    table.readTypeInfo(*type);
    // After the type's own members, since the additions do not displace a name that is already
    // there.
    TObjectCom::addOwnMethods(table, example);
    readEvents(example, *type);
}

TComClass::~TComClass()
{
    // The sample goes before the lock on its server is given up; the factory itself is released
    // last, with the members.
    firstObject = nullptr;
    if (classFactory && !isProcessEnding())
        classFactory->LockServer(FALSE);
}

void TComClass::readEvents(IDispatch& example, ITypeInfo& type)
{
    const auto container = queryInterface<IConnectionPointContainer>(example);
    const auto library = container ? libraryOf(type) : nullptr;
    const UINT count = library ? library->GetTypeInfoCount() : 0;
    for (UINT i = 0; i < count; ++i) {
        const auto other = obtain<ITypeInfo>(*library, &ITypeLib::GetTypeInfo, i);
        if (!other)
            continue;
        const auto attributes = attributesOf(*other);
        // A type of the library counts as an event interface if the sample has a connection point
        // for it. GUID and kind are compared first, which spares the object needless queries.
        if (attributes && attributes->guid != guid && couldBeEventInterface(*attributes) &&
            findConnectionPoint(*container, attributes->guid))
            table.readEvents(*other);
    }
}

TComPointer<IDispatch> TComClass::takeFirstObject()
{
    const std::lock_guard lock(firstObjectLock);
    // Under the lock only one thread can get the sample. Moving it out leaves null, so the next
    // instance comes from the factory. With static members it stays, as target() needs it.
    return table.hasStatic ? nullptr : std::move(firstObject);
}

TObjectPointer TComClass::createInstance(const TValue&, const tEventTarget& events)
{
    TComPointer<IDispatch> object = takeFirstObject();
    if (!object && classFactory)
        object = createObject(*classFactory);
    if (!object)
        return nullptr;
    return makeUnknown<TObjectCom>(shared_from_this(), std::move(object), events);
}

std::vector<tMemberDecl> TComClass::ownMethods()
{
    return describeAll(table.methods);
}

std::vector<tMember> TComClass::ownProperties()
{
    return describeAll(table.properties);
}

std::optional<tMemberDecl> TComClass::findMethod(std::u16string_view name)
{
    return describeOne(table.methods, name);
}

std::optional<tMember> TComClass::findProperty(std::u16string_view name)
{
    return describeOne(table.properties, name);
}

} // namespace Korvane
