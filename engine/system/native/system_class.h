#pragma once

#include "engine/object/model/class.h"
#include "engine/system/native/instance_pool.h"
#include "engine/system/native/member_table.h"

#include <span>

namespace Korvane {

class TSystemClass;

struct tSysClassEntry {
    std::u16string_view name;
    // In any order.
    std::span<const tSysPropertyEntry> properties = {};
    std::span<const tSysMethodEntry> methods = {};
    // Null for a class that only has static members; otherwise instanceOf<T>.
    TObjectSystem* (*createObject)(TInstancePool&) = nullptr;
    // The class of a C++ base class, whose members are inherited.
    TSystemClass* base = nullptr;
};

template <typename T>
TObjectSystem* instanceOf(TInstancePool& pool)
{
    return ::new (pool.take(sizeof(T))) T();
}

// A class written in C++, as scripts see it. All scripts on all threads share it, so it never
// changes and is kept in a TImmortal.
class TSystemClass final : public IClass, private IScope {
public:
    explicit TSystemClass(const tSysClassEntry& entry) : entry(entry) {}

    std::u16string_view name() const override { return entry.name; }
    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& target) override;
    IClass* baseClass() override { return entry.base; }
    IScope* staticScope() override { return this; }

    std::vector<tMemberDecl> ownMethods() override;
    std::vector<tMember> ownProperties() override;
    // These two do not look at the base class.
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;

    // Use a member, inherited or not, of an instance. Without one they reach only static members.
    tReading read(TObjectSystem* self, std::u16string_view name, const TValue& index, tCaller);
    Error write(TObjectSystem* self, std::u16string_view name, const TValue& value,
                const TValue& index, tCaller);
    tErrorInfo invoke(TObjectSystem* self, std::u16string_view name, const TValue& arguments,
                      TValue& result, tCaller);

    TInstancePool& instancePool() { return pool; }

private:
    tReading getProperty(const TString& name, const TValue& index, tCaller) override;
    Error setProperty(const TString& name, const TValue& value, const TValue& index,
                      tCaller) override;
    tErrorInfo call(const TString& name, const TValue& arguments, TValue& result, tCaller) override;

    template <typename Row>
    const Row* findInherited(std::span<const Row> tSysClassEntry::*table,
                             std::u16string_view name) const;

    const tSysClassEntry entry;
    TInstancePool pool;
};

} // namespace Korvane
