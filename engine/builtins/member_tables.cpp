// The rows of all tables, found by name for the evaluator and listed by type for the debugger.

#include "engine/builtins/member_tables.h"

#include "engine/core/immortal.h"

namespace Korvane {
namespace {

constexpr const tValueMemberTable* tables[] = {&generalMembers, &numberMembers, &stringMembers,
                                               &dateMembers,    &objectMembers, &arrayMembers,
                                               &bufferMembers};

template <typename Entry>
using Rows = std::span<const Entry> tValueMemberTable::*;

// A hash table that never changes. An empty slot is the answer for a name that no member has.
template <typename Entry>
class TMemberIndex {
public:
    explicit TMemberIndex(Rows<Entry> rows)
    {
        for (const tValueMemberTable* table : tables) {
            for (const Entry& row : table->*rows)
                add(row);
        }
    }

    const tEntriesByType<Entry>& find(std::u16string_view name) const
    {
        return slots[slotOf(name)].byType;
    }

private:
    // At least twice the number of names.
    static constexpr size_t slotCount = 128;

    struct tSlot {
        std::u16string_view name;
        tEntriesByType<Entry> byType;
    };

    static size_t hash(std::u16string_view name)
    {
        constexpr size_t multiplier = 31;
        size_t sum = 0;
        for (const char16_t unit : name)
            sum = sum * multiplier + toAsciiLower(unit);
        return sum;
    }

    size_t slotOf(std::u16string_view name) const
    {
        size_t slot = hash(name) % slotCount;
        while (!slots[slot].name.empty() && !equalsIgnoringCase(slots[slot].name, name))
            slot = (slot + 1) % slotCount;
        return slot;
    }

    void add(const Entry& row)
    {
        tSlot& slot = slots[slotOf(row.name)];
        slot.name = row.name;
        if (row.type == TValueType::undef)
            slot.byType.entries.fill(&row);
        else
            slot.byType.entries[static_cast<size_t>(row.type)] = &row;
    }

    std::array<tSlot, slotCount> slots;
};

tMember describe(const tValuePropertyEntry& row)
{
    tMember member = {.name = row.name, .value = TValue::sample(row.result)};
    if (row.indexed)
        member.flags.set(MemberFlag::indexed);
    if (!row.setter)
        member.flags.set(MemberFlag::constant);
    return member;
}

tMemberDecl describe(const tValueMethodEntry& row)
{
    return {.name = row.name,
            .text = TString::concatenate(row.name, row.signature),
            .result = {.name = u"result", .value = TValue::sample(row.result)}};
}

class TValueClass final : public IClass {
public:
    void describeType(TValueType described) { type = described; }

    std::u16string_view name() const override { return TValue::typeName(type); }

    IClass* baseClass() override
    {
        return type == TValueType::undef ? nullptr : &valueClass(TValueType::undef);
    }

    std::vector<tMemberDecl> ownMethods() override
    {
        return list<tMemberDecl>(&tValueMemberTable::methods);
    }

    std::vector<tMember> ownProperties() override
    {
        return list<tMember>(&tValueMemberTable::properties);
    }

    std::optional<tMemberDecl> findMethod(std::u16string_view name) override
    {
        const tValueMethodEntry* row = findValueMethod(name)[type];
        return row ? std::optional(describe(*row)) : std::nullopt;
    }

    std::optional<tMember> findProperty(std::u16string_view name) override
    {
        const tValuePropertyEntry* row = findValueProperty(name)[type];
        return row ? std::optional(describe(*row)) : std::nullopt;
    }

private:
    template <typename Member, typename Entry>
    std::vector<Member> list(Rows<Entry> rows) const
    {
        std::vector<Member> members;
        for (const tValueMemberTable* table : tables) {
            for (const Entry& row : table->*rows) {
                if (row.type == type)
                    members.push_back(describe(row));
            }
        }
        return members;
    }

    TValueType type = TValueType::undef;
};

struct tValueClasses {
    tValueClasses()
    {
        for (size_t type = 0; type < byType.size(); ++type)
            byType[type].describeType(static_cast<TValueType>(type));
    }

    std::array<TValueClass, static_cast<size_t>(TValueType::buffer) + 1> byType;
};

} // namespace

const tEntriesByType<tValuePropertyEntry>& findValueProperty(std::u16string_view name)
{
    static const TMemberIndex index(&tValueMemberTable::properties);
    return index.find(name);
}

const tEntriesByType<tValueMethodEntry>& findValueMethod(std::u16string_view name)
{
    static const TMemberIndex index(&tValueMemberTable::methods);
    return index.find(name);
}

IClass& valueClass(TValueType type)
{
    static const TImmortal<tValueClasses> classes;
    return classes->byType[static_cast<size_t>(type)];
}

} // namespace Korvane
