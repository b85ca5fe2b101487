#pragma once

#include "engine/language/runtime/block.h"
#include "engine/language/runtime/inline_cache.h"
#include "engine/object/model/member.h"

namespace Korvane {

// Code that runs in a frame of its own.
class TExpFunction {
public:
    enum class Kind : uint8_t {
        plain,
        // Has no body: it calls the handler in the object's owner.
        event,
        getter,
        setter,
        // The two below declare the variables of the object that they run on.
        staticConstructor,
        classBody,
    };

    TExpFunction(const TExpClass& owner, Kind kind, tMemberDecl declaration);

    const TExpClass& ownerClass() const { return owner; }
    Kind kind() const { return functionKind; }
    const tMemberDecl& declaration() const { return listing; }
    bool isPrivate() const { return listing.flags.has(MethodFlag::isPrivate); }
    const TExpScope& body() const { return statements; }
    uint32_t frameSize() const { return localCount; }

    void setEndPosition(const tSourcePos& position) { statements.endPosition = position; }
    // For the body of a complete class: its first statements that declare plain members become a
    // template, which declares them in a new object without running them while no debugger
    // follows the run.
    void takePlainMembers();

    // This accessor or its partner, whichever is of the kind.
    const TExpFunction* accessor(Kind wanted) const;
    void link(TExpFunction& otherAccessor);

    // Calls the function with its arguments as one value. Errors are left in the context.
    static TValue call(tCallContext& context, const tCallee& callee, const TValue& arguments,
                       const tSourcePos& position);

    // Calls a getter with the index, or a setter with the value and the index.
    static TValue callAccessor(tCallContext& context, const tCallee& callee,
                               std::span<const TValue> arguments, const tSourcePos& position);

    // Whether so many separate arguments can simply become the first locals of the call.
    bool takesDirectly(size_t count) const
    {
        // A lone argument is spread over several parameters if it is an array.
        return count == 1 ? directParameters == 1
                          : static_cast<int64_t>(count) <= static_cast<int64_t>(directParameters);
    }

    // Runs the function in a frame onto which such arguments have been pushed without their types.
    TValue callDirectly(tFrame& frame, const tSourcePos& position) const;
    // Calls the function with such arguments, which it evaluates in the caller's frame.
    static TValue callDirectly(tFrame& caller, const tCallee& callee, const TExpTermList& arguments,
                               const tSourcePos& position);

    // Events take at most so many separate arguments the short way.
    static constexpr size_t mostFiredDirectly = 8;
    // Fires an event with separate arguments, which it evaluates in the caller's frame. A handler
    // that binds them plainly gets them as its first locals; any other takes them as one value.
    static TValue fireDirectly(tFrame& caller, const tCallee& callee, const TExpTermList& arguments,
                               const tSourcePos& position);
    // The same as a call of its own, for the nodes that meet an event seldom.
    static TValue fireFromCall(tFrame& caller, const tCallee& callee, const TExpTermList& arguments,
                               const tSourcePos& position);

private:
    friend class TBuilder;

    struct tParameter {
        // What the parameter is before it is assigned its argument.
        TValue blank;
        // Declares it without an argument.
        const TExpTerm* declaration;
    };

    bool hasNothingToRun() const
    {
        return statements.statements.empty() && !parameterList && !resultDeclaration;
    }
    // Unless `isAdmitted`, it first asks whether the call may start. The body runs from the
    // statement `first`.
    template <bool isAdmitted = false, typename Bind>
    TValue enter(tFrame& frame, const tSourcePos& position, Bind bindArguments,
                 size_t first = 0) const;
    // Declares the members of the template in the object, up to one that it has declared
    // already, and answers the statement to go on from.
    size_t declarePlainMembers(TObjectScript& object, const TValue& arguments) const;
    // Arguments whose types have been dropped as they were pushed need no more for a parameter
    // without a type.
    bool bindPushedArguments(tFrame& frame, bool typesDropped) const;
    // For a call that has been admitted.
    TValue runPushed(tFrame& frame, const tSourcePos& position) const;
    TValue callAsProperty(tCallContext& context, tBinding object, const TValue& arguments,
                          const tSourcePos& position) const;
    TValue fireEvent(tCallContext& context, tBinding source, const TValue& arguments,
                     const tSourcePos& position) const;
    // Hands the arguments pushed onto the frame on as one value, the general way.
    [[gnu::noinline]] TValue fireAsOne(tFrame& frame, tBinding source,
                                       const tSourcePos& position) const;

    // Where an event of this function goes, for one class of owner and one name of the variable.
    struct tHandler {
        const TExpFunction* function;
        // Set if the owner lacks it and the global object has it.
        bool isGlobal;
    };
    struct tHandlerProbe {
        const TExpClass* ownerClass;
        const TString& memberName;
    };
    struct tHandlerKey {
        // The name is most often the very text that the key was made from, so that comparing
        // where the two texts lie settles it.
        bool operator==(const tHandlerProbe& probe) const
        {
            return ownerClass == probe.ownerClass &&
                   (memberName.c_str() == probe.memberName.c_str() ||
                    memberName.view() == probe.memberName.view());
        }

        const TExpClass* ownerClass;
        TString memberName;
    };
    // Null if the general search has to find it.
    const tHandler* findHandler(const TScript& script, const TExpClass& ownerClass,
                                const TString& memberName) const;
    const tHandler* learnHandler(const TScript& script, const TExpClass& ownerClass,
                                 const TString& memberName) const;

    const TExpClass& owner;
    const Kind functionKind;
    // The number of parameters if they bind plainly, else -1.
    int32_t directParameters = -1;
    // Whether a parameter has a type, to which its argument has to be converted.
    bool hasStrictParameter = false;
    uint32_t localCount = 1;
    uint32_t resultSlot = 0;
    // The bytes of stack that the deepest of its terms takes.
    size_t stackNeed = 0;

    std::vector<tParameter> parameters;
    // Those of the first statements, in their order.
    std::vector<tPlainMember> plainMembers;
    // Declares all the parameters from the arguments as one value.
    TExpTermPointer parameterList;
    TExpTermPointer resultDeclaration;
    TExpScope statements;

    const TExpFunction* partner = nullptr;
    const tMemberDecl listing;
    TInlineCache<tHandler, tHandlerKey> handlers;
};

} // namespace Korvane
