#pragma once

#include "engine/language/program/lookup.h"
#include "engine/language/runtime/inline_cache.h"
#include "engine/object/model/value_members.h"

// The kinds of name that stand for a variable. Each has two ways to it. readable() and writable()
// answer the variable if using it is all that there is to do, and null otherwise; read() and
// write() are the general way, with accessors, foreign objects and errors.
namespace Korvane {

inline constexpr uint32_t noSlot = UINT32_MAX;

// The script object that holds the object's members, if it is as sure to stay alive as that one.
inline TObjectScript* scriptObjectOf(IObject* object)
{
    if (!object || scriptClassOf(*object))
        return static_cast<TObjectScript*>(object);
    return object->isClassObject() ? bindingOf(*object).self : nullptr;
}

// How far a bare name stands from the global object.
struct tNameDistance {
    uint32_t blocks = 0;
    uint32_t classes = 0;
};

// A bare name that no local variable has: a member of the running object, a global, or a class.
// Static variables and nested classes are those of the class whose code has the name, whatever the
// class of the object that the code runs for.
class TBareName {
public:
    TBareName(TString name, const tSourcePos& position, tNameDistance distance,
              TExpClass& codeClass);

    const TValue* readable(tFrame& frame) const { return find(frame, MemberFlag::getter); }
    // The same where that takes no call, else null.
    const TValue* readableAtOnce(tFrame& frame) const
    {
        if (knownSlot != noSlot) [[likely]] {
            const tVariable variable = frame.self().variables()[knownSlot];
            if (variable.isFreeOf(MemberFlag::getter)) [[likely]]
                return &variable.value;
        }
        const tMeaning* meaning = cache.find(scriptClassOf(frame.self()));
        if (!meaning || meaning->slot == noSlot) [[unlikely]]
            return nullptr;
        const tVariable variable =
            (meaning->owner ? *meaning->owner : frame.self()).variables()[meaning->slot];
        return variable.isFreeOf(MemberFlag::getter) ? &variable.value : nullptr;
    }

    TValue* writable(tFrame& frame) const
    {
        return find(frame, MemberFlag::getter | MemberFlag::setter | MemberFlag::constant);
    }

    tReading read(tFrame& frame, const TValue& index, tPlace* place) const;
    Error write(tFrame& frame, const TValue& value, const TValue& index) const;
    // The class that the name means, if the name is known to mean one; else null.
    IClass* namedClass(tFrame& frame) const;
    // The slot of the member of the name in every object that the code runs for, or noSlot.
    uint32_t memberSlot() const { return knownSlot; }

    const tSourcePos position;

private:
    struct tMeaning {
        // Null for the running object.
        TObjectScript* owner = nullptr;
        uint32_t slot = noSlot;

        // Unless the running object has declared the slot, the name means the static variable in
        // this object, or else this class, both taken from the class of the code. That holds until
        // the script learns of new names.
        TObjectScript* statics = nullptr;
        IClass* type = nullptr;
        uint32_t generation = 0;
    };

    TValue* find(tFrame& frame, TFlags<MemberFlag> obstacles) const
    {
        TObjectScript& self = frame.self();
        if (knownSlot != noSlot) [[likely]] {
            const tVariable variable = self.variables()[knownSlot];
            if (variable.isFreeOf(obstacles)) [[likely]]
                return &variable.value;
        }
        const tMeaning* meaning = cache.find(scriptClassOf(self));
        if (!meaning || meaning->slot == noSlot) [[unlikely]]
            return nullptr;
        const tVariable variable =
            (meaning->owner ? *meaning->owner : self).variables()[meaning->slot];
        if (variable.isFreeOf(obstacles)) [[likely]]
            return &variable.value;
        return variable.isDeclared() ? nullptr : findStatic(frame, *meaning, obstacles);
    }

    static TValue* findStatic(tFrame& frame, const tMeaning& meaning, TFlags<MemberFlag> obstacles);
    tMeaning learn(TScript& script, TObjectScript& self) const;
    TLookup lookUp(tFrame& frame) const;

    // The slot of the member that the code's class declares by the name, which is the same in
    // every object that the code runs for, since the running object is of that class or of one
    // derived from it, and a derived class continues its base's numbering. noSlot if the class
    // had no such variable when the code was built, or has an enum member of the name too.
    const uint32_t knownSlot;
    TString name;
    tNameDistance distance;
    TInlineCache<tMeaning> cache;
    // Only learning a meaning needs it, so it lies behind what the quick way reads.
    TExpClass* codeClass;
};

// A member named bare that has a slot known when the tree is built, as an operand: taken from the
// slot where that is all there is to do, and otherwise by the name's own node.
struct tMemberOperand {
    static constexpr bool runsCode = true;

    [[gnu::always_inline]] TValue evaluate(tFrame& frame) const
    {
        const tVariable variable = frame.self().variables()[slot];
        if (variable.isFreeOf(MemberFlag::getter)) [[likely]]
            return variable.value;
        return term->evaluate(frame);
    }

    const TValue* peek(tFrame& frame) const { return term->peek(frame); }

    uint32_t slot;
    TExpTermPointer term;
};

// A local constant, or a local variable of a function further out. Which of several of the name is
// meant can depend on how far their blocks have run.
class TOuterName {
public:
    struct tCandidate {
        // How many functions out it lies.
        uint32_t hops;
        uint32_t slot;
        bool isConstant;
        // Unless this is undef, the name is that of this member of the enum in the slot.
        TValue enumMember = {};
    };

    // The nearest candidate comes first.
    TOuterName(std::vector<tCandidate> candidates, TBareName otherwise)
        : position(otherwise.position), candidates(std::move(candidates)),
          otherwise(std::move(otherwise))
    {}

    const TValue* readable(tFrame& frame) const;
    TValue* writable(tFrame& frame) const;
    tReading read(tFrame& frame, const TValue& index, tPlace* place) const;
    Error write(tFrame& frame, const TValue& value, const TValue& index) const;

    const tSourcePos position;

private:
    struct tFound {
        const tCandidate* candidate = nullptr;
        TValue* variable = nullptr;
    };

    tFound find(tFrame& frame, bool skipsEnumMembers) const;

    std::vector<tCandidate> candidates;
    TBareName otherwise;
};

// A local variable of the running function that is not a constant.
struct tLocalName {
    const TValue* readable(tFrame& frame) const { return &frame.locals[slot]; }
    TValue* writable(tFrame& frame) const { return &frame.locals[slot]; }

    tReading read(tFrame& frame, const TValue& index, tPlace*) const
    {
        return tReading::of(frame.locals[slot], index);
    }

    Error write(tFrame& frame, const TValue& value, const TValue& index) const
    {
        return assignVariable(frame.locals[slot], index, value);
    }

    uint32_t slot;
    tSourcePos position;
};

// The name behind a dot: a built-in member of the value before it, or else a member of its object.
class TMemberName {
public:
    // With Access::outside, private members are refused unless the object is the running one.
    TMemberName(TString name, const tSourcePos& position, TFlags<Access> access);

    const TValue* readable(tFrame& frame, IObject* object) const
    {
        return find(frame, object, MemberFlag::getter);
    }

    TValue* writable(tFrame& frame, IObject* object) const
    {
        return find(frame, object, MemberFlag::getter | MemberFlag::setter | MemberFlag::constant);
    }

    tReading read(tFrame& frame, const TValue& owner, const TValue& index, tPlace* place) const;
    // The built-in property of the name that the owner's type has, if any.
    const tValuePropertyEntry* builtInOf(const TValue& owner) const
    {
        return builtIns[owner.type()];
    }
    // What read() goes on with where the built-in property has answered no member.
    tReading readMember(tFrame& frame, const TValue& owner, const TValue& index,
                        tPlace* place) const;
    Error write(tFrame& frame, tReceiver owner, const TValue& value, const TValue& index) const;
    // Whether an assignment may be meant for the value before the dot, and not for an object.
    bool mayChangeOwner() const { return hasBuiltInSetter; }
    // Whether some value has a built-in property of the name.
    bool isBuiltIn() const { return hasBuiltIn; }

    const tSourcePos position;

private:
    TValue* find(tFrame& frame, IObject* object, TFlags<MemberFlag> obstacles) const
    {
        TObjectScript* holder = scriptObjectOf(object);
        const uint32_t* slot = holder ? cache.find(scriptClassOf(*holder)) : nullptr;
        if (!slot || *slot == noSlot)
            return nullptr;
        if (object != &frame.self())
            obstacles.set(MemberFlag::isPrivate);
        const tVariable variable = holder->variables()[*slot];
        return variable.isFreeOf(obstacles) ? &variable.value : nullptr;
    }

    TLookup lookUp(tFrame& frame, const TValue& owner) const;

    TString name;
    const tEntriesByType<tValuePropertyEntry>& builtIns;
    TFlags<Access> access;
    bool hasBuiltIn;
    bool hasBuiltInSetter;
    TInlineCache<uint32_t> cache;
};

// Private is per object: the access of the running code to the members of that one.
inline TFlags<Access> accessTo(const IObject* object, const tFrame& frame, TFlags<Access> access)
{
    return object == &frame.self() ? access.without(Access::outside) : access;
}

} // namespace Korvane
