#pragma once

#include "engine/language/runtime/expression.h"
#include "engine/object/model/class.h"

namespace Korvane {

// The arguments of a call. In the language they are one value: undef, the argument itself, or an
// array of several. That array is only made if the function cannot take them one by one.
class TArguments {
public:
    TArguments() = default;
    // Separate arguments without names. `whole` may be null; else it has them all as its value.
    explicit TArguments(TExpTermList separate, TExpTermPointer whole = nullptr)
        : separate(std::move(separate)), whole(std::move(whole))
    {}
    // A list with names.
    explicit TArguments(TExpTermPointer whole) : whole(std::move(whole)), areSeparate(false) {}

    TValue evaluate(tFrame& frame) const;
    // The argument where there is one, by itself, and no other; else null.
    const TExpTerm* single() const
    {
        return areSeparate && !whole && separate.size() == 1 ? separate.front().get() : nullptr;
    }
    // Evaluates the arguments and calls the function with them.
    TValue passTo(const tCallee& callee, tFrame& frame, const tSourcePos& position) const;
    // Whether an event takes them the short way, and that way: it fires the event with them.
    bool suitEvents() const;
    TValue fire(const tCallee& callee, tFrame& frame, const tSourcePos& position) const;

private:
    TValue passAsOne(const tCallee& callee, tFrame& frame, const tSourcePos& position) const;

    TExpTermList separate;
    TExpTermPointer whole;
    bool areSeparate = true;
};

// name(arguments), where no local function has the name. `namesEvent` says whether the class that
// the call is in has an event of the name, so that the call is most likely to fire it.
TExpTermPointer makeCall(const tSourcePos& position, TString name, TArguments arguments,
                         bool namesEvent);

// A local function, declared `hops` functions further out in a block that has so far declared the
// locals below the slot `declared`.
TExpTermPointer makeLocalCall(const tSourcePos& position, const TExpFunction& function,
                              uint32_t hops, uint32_t declared, TArguments arguments);

// base.name(arguments), for a function of the base class `view`.
TExpTermPointer makeBaseCall(const tSourcePos& position, const tSourcePos& namePosition,
                             const TExpFunction& function, const TExpClass& view,
                             TArguments arguments);

struct tMethodName {
    TString name;
    // That of the name, where the call fails; a built-in method fails at the dot.
    tSourcePos position;
    TFlags<Access> access;
};

// owner.name(arguments). `argumentsHaveEffects` says whether they might change the owner.
TExpTermPointer makeMethodCall(const tSourcePos& position, TExpTermPointer owner, tMethodName name,
                               TArguments arguments, bool argumentsHaveEffects);

// The same where the owner is the local variable in `slot` of the running function, which the
// arguments cannot change.
TExpTermPointer makeLocalMethodCall(const tSourcePos& position, TExpTermPointer owner,
                                    uint32_t slot, tMethodName name, TArguments arguments);
// The same where the owner is a bare name, no local variable, which may mean a class.
TExpTermPointer makeClassCall(const tSourcePos& position, TExpTermPointer owner, tMethodName name,
                              TArguments arguments, bool argumentsHaveEffects);

// new path(arguments). Unless `memberName` is empty, the object's events go to the running object
// under that name.
TExpTermPointer makeNew(const tSourcePos& position, TString path, IClass* type, TString memberName,
                        TArguments arguments);

} // namespace Korvane
