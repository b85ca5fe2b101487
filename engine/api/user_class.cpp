#include "engine/api/user_class.h"

#include "engine/api/content.h"

namespace Korvane::KorvaneExternal {
namespace {

TFlags<MemberFlag> memberFlagsOf(unsigned declared)
{
    constexpr std::pair<unsigned, TFlags<MemberFlag>> meanings[] = {
        {kvlPrivate, MemberFlag::isPrivate},
        {kvlStatic, MemberFlag::isStatic},
        {kvlConstant, MemberFlag::constant},
        {kvlConstantValue, MemberFlag::constant | MemberFlag::hasValue},
        {kvlIndexed, MemberFlag::indexed},
        {kvlDefaultProperty, MemberFlag::defaultMember},
        {kvlConstructorProperty, MemberFlag::constructor},
    };
    TFlags<MemberFlag> flags = MemberFlag::declared;
    for (const auto& [bit, meaning] : meanings) {
        if (declared & bit)
            flags.set(meaning);
    }
    return flags;
}

std::u16string parameterText(const char16_t* signature)
{
    const std::u16string text = signature ? signature : u"...";
    return text.starts_with(u'(') ? text : u'(' + text + u')';
}

// The entry takes the spelling of its latest declaration, but stays at its address.
template <typename Table>
typename Table::mapped_type& entryNamed(Table& table, std::u16string_view name)
{
    auto node = table.extract(std::u16string(name));
    if (!node)
        return table[std::u16string(name)];
    node.key() = name;
    return table.insert(std::move(node)).position->second;
}

tMemberDecl describe(const std::pair<const std::u16string, TDllClass::tFunctionEntry>& function)
{
    return {TString(function.first), TString(function.second.text), function.second.flags};
}

tMember describe(const std::pair<const std::u16string, TDllClass::tPropertyEntry>& property)
{
    const auto& [name, entry] = property;
    return {TString(name), unsharedCopy(entry.defaultValue), entry.flags};
}

template <typename Table>
auto describeAll(const Table& table)
{
    std::vector<decltype(describe(*table.begin()))> members;
    for (const auto& declared : table)
        members.push_back(describe(declared));
    return members;
}

template <typename Table>
auto describeOne(const Table& table, std::u16string_view name)
{
    const auto found = table.find(name);
    return found != table.end() ? std::optional(describe(*found)) : std::nullopt;
}

} // namespace

TValue unsharedCopy(const TValue& original)
{
    TValue copy;
    if (original.isString()) {
        copy = TString(original.asString().view());
    } else if (original.isBuffer()) {
        copy = original.asBuffer().left();
    } else if (original.isArray()) {
        TArray elements;
        for (const TValue& element : original.asArray().values())
            elements.append(unsharedCopy(element));
        copy = std::move(elements);
    } else {
        return original;
    }
    copy.setStrict(original.isStrict());
    copy.markUndefined(original.isMarkedUndefined());
    return copy;
}

int TDllClass::declareFunction(std::u16string_view name, int member, unsigned flags,
                               KVL_FunctionCallback callback, const char16_t* signature)
{
    if (flags & kvlEvent && flags & kvlStatic)
        return kvlContradictoryFlags;
    if (flags & kvlEvent && callback)
        return kvlEventWithCallback;

    tFunctionEntry entry{{}, {}, callback, member};
    const auto modify = [&](unsigned bit, MethodFlag flag, std::u16string_view word) {
        if (flags & bit) {
            entry.flags.set(flag);
            entry.text += word;
        }
    };
    modify(kvlPrivate, MethodFlag::isPrivate, u"private ");
    modify(kvlStatic, MethodFlag::isStatic, u"static ");
    modify(kvlEvent, MethodFlag::event, u"event ");
    entry.text.append(name).append(parameterText(signature));
    entryNamed(functions, name) = std::move(entry);
    return kvlOk;
}

int TDllClass::declareProperty(std::u16string_view name, int member, unsigned flags,
                               const tContent* defaultValue, KVL_GetterCallback getter,
                               KVL_SetterCallback setter)
{
    if (!defaultValue && flags & kvlConstantValue)
        return kvlValueWithoutDefault;
    if (!defaultValue && flags & kvlTyped)
        return kvlTypeWithoutDefault;
    if (flags & kvlStatic && flags & (kvlDefaultProperty | kvlConstructorProperty))
        return kvlContradictoryFlags;

    tPropertyEntry entry{memberFlagsOf(flags), contentToValue(defaultValue), getter, setter,
                         member};
    entry.flags.set(MemberFlag::getter, getter != nullptr);
    entry.flags.set(MemberFlag::setter, setter != nullptr);
    if (flags & kvlTyped)
        entry.defaultValue.setStrict(true);
    if (flags & kvlStatic)
        entry.staticValue = entry.defaultValue;
    const tPropertyEntry* earlier = propertyEntry(name);
    entry.slot = earlier ? earlier->slot : properties.size();

    if (flags & kvlDefaultProperty)
        defaultPropertyName = name;
    if (flags & kvlConstructorProperty)
        constructorPropertyName = name;
    std::swap(entryNamed(properties, name), entry);
    return kvlOk;
}

const TDllClass::tFunctionEntry* TDllClass::functionEntry(std::u16string_view name) const
{
    const auto found = functions.find(name);
    return found != functions.end() ? &found->second : nullptr;
}

TDllClass::tPropertyEntry* TDllClass::propertyEntry(std::u16string_view name)
{
    const auto found = properties.find(name);
    return found != properties.end() ? &found->second : nullptr;
}

TObjectPointer TDllClass::createInstance(const TValue& arguments, const tEventTarget& target)
{
    Variables variables(properties.size());
    for (const auto& [name, entry] : properties) {
        if (!entry.flags.hasAny(MemberFlag::isStatic | MemberFlag::hasValue))
            variables[entry.slot] = unsharedCopy(entry.defaultValue);
    }

    const TObjectPointer instance = new TDllObject(*this, std::move(variables), target);
    if (createCallback && createCallback(toHandle(instance.get()), TLentContent(arguments).get()))
        return nullptr;
    return instance;
}

std::vector<tMemberDecl> TDllClass::ownMethods()
{
    return describeAll(functions);
}

std::vector<tMember> TDllClass::ownProperties()
{
    return describeAll(properties);
}

std::optional<tMemberDecl> TDllClass::findMethod(std::u16string_view name)
{
    return describeOne(functions, name);
}

std::optional<tMember> TDllClass::findProperty(std::u16string_view name)
{
    return describeOne(properties, name);
}

std::shared_ptr<const void> TDllClass::retain()
{
    std::shared_ptr<const void> lease = leases.lock();
    if (!lease)
        leases = lease = std::make_shared<TObjectPointer>(this);
    return lease;
}

} // namespace Korvane::KorvaneExternal
