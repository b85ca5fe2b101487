#include "engine/system/native/system_class.h"

#include "engine/system/native/system_object.h"

#include <algorithm>

namespace Korvane {
namespace {

// With a dozen rows at most, few of them of one length, a scan beats hashing the name.
template <typename Row>
const Row* findRow(std::span<const Row> rows, std::u16string_view name)
{
    for (const Row& row : rows) {
        if (equalsIgnoringCase(row.name, name))
            return &row;
    }
    return nullptr;
}

TValue sampleOf(const tSysType& type)
{
    if (type.className.empty())
        return TValue::sample(type.type);
    TValue sample = TValue::ofObject(nullptr, false, true, type.className);
    sample.markUndefined();
    return sample;
}

tMember describe(const tSysPropertyEntry& row)
{
    const bool showsValue = row.flags.has(MemberFlag::hasValue | MemberFlag::isStatic);
    return {row.name, showsValue ? row.getter(nullptr, {}, {}).value : sampleOf(row.type),
            row.flags};
}

tMemberDecl describe(const tSysMethodEntry& row)
{
    const TString modifier = row.flags.has(MethodFlag::isStatic) ? u"static " : u"";
    return {row.name, modifier + row.name + row.signature, row.flags,
            tMember{u"result", sampleOf(row.result)}};
}

template <typename Row>
auto describeAll(std::span<const Row> rows)
{
    std::vector<decltype(describe(rows[0]))> members;
    for (const Row& row : rows)
        members.push_back(describe(row));
    std::ranges::sort(members, tLessIgnoringCase(),
                      [](auto& member) { return member.name.view(); });
    return members;
}

bool hasInstance(const TObjectSystem* self, tCaller caller)
{
    return self && !caller.access.has(Access::throughClass);
}

} // namespace

TObjectPointer TSystemClass::createInstance(const TValue& arguments, const tEventTarget& target)
{
    if (!entry.createObject)
        return nullptr;
    const TUnknownPointerT<TObjectSystem> instance = entry.createObject(pool);
    instance->eventTarget = target;
    instance->init(arguments);
    return instance;
}

std::vector<tMemberDecl> TSystemClass::ownMethods()
{
    return describeAll(entry.methods);
}

std::vector<tMember> TSystemClass::ownProperties()
{
    return describeAll(entry.properties);
}

std::optional<tMemberDecl> TSystemClass::findMethod(std::u16string_view name)
{
    const tSysMethodEntry* row = findRow(entry.methods, name);
    return row ? std::optional(describe(*row)) : std::nullopt;
}

std::optional<tMember> TSystemClass::findProperty(std::u16string_view name)
{
    const tSysPropertyEntry* row = findRow(entry.properties, name);
    return row ? std::optional(describe(*row)) : std::nullopt;
}

template <typename Row>
const Row* TSystemClass::findInherited(std::span<const Row> tSysClassEntry::*table,
                                       std::u16string_view name) const
{
    const Row* row = findRow(entry.*table, name);
    return row || !entry.base ? row : entry.base->findInherited(table, name);
}

tReading TSystemClass::read(TObjectSystem* self, std::u16string_view name, const TValue& index,
                            tCaller caller)
{
    const tSysPropertyEntry* row = findInherited(&tSysClassEntry::properties, name);
    if (!row || !(row->flags.has(MemberFlag::isStatic) || hasInstance(self, caller)))
        return {};
    return row->getter(self, index, caller);
}

Error TSystemClass::write(TObjectSystem* self, std::u16string_view name, const TValue& value,
                          const TValue& index, tCaller caller)
{
    const tSysPropertyEntry* row = findInherited(&tSysClassEntry::properties, name);
    if (!row)
        return Error::variableNotFound;
    if (!row->setter)
        return Error::constantVariable;
    if (!row->flags.has(MemberFlag::isStatic) && !hasInstance(self, caller))
        return Error::variableNotFound;
    return row->setter(self, value, index, caller);
}

tErrorInfo TSystemClass::invoke(TObjectSystem* self, std::u16string_view name,
                                const TValue& arguments, TValue& result, tCaller caller)
{
    const tSysMethodEntry* row = findInherited(&tSysClassEntry::methods, name);
    if (!row)
        return Error::functionNotFound;
    if (!row->flags.has(MethodFlag::isStatic) && !hasInstance(self, caller))
        return Error::notStatic;
    TValue answer;
    const tErrorInfo error = row->method(self, arguments, answer, caller);
    result = std::move(answer);
    return error;
}

tReading TSystemClass::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    return read(nullptr, name, index, caller);
}

Error TSystemClass::setProperty(const TString& name, const TValue& value, const TValue& index,
                                tCaller caller)
{
    return write(nullptr, name, value, index, caller);
}

tErrorInfo TSystemClass::call(const TString& name, const TValue& arguments, TValue& result,
                              tCaller caller)
{
    return invoke(nullptr, name, arguments, result, caller);
}

} // namespace Korvane
