#pragma once

#include "engine/api/user_object.h"

#include <map>
#include <string>

namespace Korvane::KorvaneExternal {

// A class that the host has declared. As an object it holds the static members.
//
// Scripts on several threads may share one, as they do an extension's, provided that a
// TClassPointer holds it meanwhile, nothing more is declared and it stores no static values.
class TDllClass final : public TDllObject, public IClass {
public:
    struct tFunctionEntry {
        TFlags<MethodFlag> flags;
        std::u16string text;
        KVL_FunctionCallback callback;
        int member;
    };

    struct tPropertyEntry {
        TFlags<MemberFlag> flags;
        TValue defaultValue;
        KVL_GetterCallback getter;
        KVL_SetterCallback setter;
        int member;
        // Where instances store the property. It outlasts a second declaration.
        size_t slot = 0;
        TValue staticValue = {};
    };

    explicit TDllClass(std::u16string_view name) : TDllObject(*this), declaredName(name) {}

    // These two answer what the exports of their name do.
    int declareFunction(std::u16string_view name, int member, unsigned flags,
                        KVL_FunctionCallback callback, const char16_t* signature);
    int declareProperty(std::u16string_view name, int member, unsigned flags,
                        const tContent* defaultValue, KVL_GetterCallback getter,
                        KVL_SetterCallback setter);

    // An entry stays where it is, but any callback may declare it anew.
    const tFunctionEntry* functionEntry(std::u16string_view name) const;
    tPropertyEntry* propertyEntry(std::u16string_view name);
    // Empty if there is none.
    std::u16string_view defaultProperty() const { return defaultPropertyName; }
    std::u16string_view constructorProperty() const { return constructorPropertyName; }

    std::u16string_view name() const override { return declaredName; }
    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& target) override;
    IScope* staticScope() override { return &scope(); }
    std::vector<tMemberDecl> ownMethods() override;
    std::vector<tMember> ownProperties() override;
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;
    std::shared_ptr<const void> retain() override;

    KVL_CreateCallback createCallback = nullptr;
    KVL_ReleaseCallback releaseCallback = nullptr;
    KVL_StaticCallback staticCallback = nullptr;
    void* classCookie = nullptr;
    // Keeps the callbacks loaded, if they are those of an extension library.
    std::shared_ptr<const void> extension;

private:
    template <typename Entry>
    using Table = std::map<std::u16string, Entry, tLessIgnoringCase>;

    const std::u16string declaredName;
    Table<tFunctionEntry> functions;
    Table<tPropertyEntry> properties;
    std::u16string defaultPropertyName;
    std::u16string constructorPropertyName;
    // All that retain() has answered share one reference, which they count atomically.
    std::weak_ptr<const void> leases;
};

// A copy that shares no text, bytes or elements with the original, which is only read.
TValue unsharedCopy(const TValue& original);

} // namespace Korvane::KorvaneExternal
