#pragma once

#include "engine/language/runtime/frame.h"
#include "engine/language/runtime/place.h"
#include "engine/object/model/member.h"

#include <memory>
#include <optional>
#include <vector>

// The tree that runs. Nodes do not change once they are built, apart from their caches, and keep
// everything that belongs to a run in its frame.
//
// No node throws or answers an error: it raises the error in the context and answers anything.
// Whoever has evaluated a node asks the frame whether it has failed before going on.
namespace Korvane {

using TExpScopeList = std::vector<const TExpScope*>;

// What a statement that declares a member gives the variable, where that runs no code, so that the
// body of a class may declare it without running the statement. Its value is the variable's
// before it takes the arguments of `new`, where it takes them.
struct tPlainMember {
    uint32_t slot;
    TFlags<MemberFlag> flags;
    TValue value;
    bool takesArguments;
};

// A statement.
class IExpression {
public:
    explicit IExpression(const tSourcePos& position) : position(position) {}
    virtual ~IExpression() = default;

    virtual void execute(tFrame& frame) const = 0;
    // For debuggers: the blocks that the statement consists of, in the order of the text.
    virtual TExpScopeList blocks() const { return {}; }
    virtual std::optional<tPlainMember> plainMember() const { return std::nullopt; }

    const tSourcePos position;
};

// A statement that has a value.
class TExpTerm : public IExpression {
public:
    using IExpression::IExpression;

    virtual TValue evaluate(tFrame& frame) const = 0;
    void execute(tFrame& frame) const override { evaluate(frame); }
    virtual bool test(tFrame& frame) const { return evaluate(frame).isTrue(); }

    virtual bool isAssignable() const { return false; }
    // Assigns to an assignable term. `readBack` may be null; else it gets the term's new value.
    virtual void store(tFrame&, TValue&& /*value*/, TValue* /*readBack*/) const {}
    // Evaluates the term for a built-in member that may change its value.
    virtual tPlace locate(tFrame& frame) const { return {.held = evaluate(frame)}; }
    // The name, if the term declares one.
    virtual const TString* declaredName() const { return nullptr; }

    // Short cuts to the term's value, for use before anything else is evaluated. They run no code
    // and raise nothing: wherever that would be needed, they answer null.
    virtual const TValue* peek(tFrame&) const { return nullptr; }
    virtual TValue* peekWritable(tFrame&) const { return nullptr; }
    virtual IObject* peekObject(tFrame& frame) const { return heldObject(peek(frame)); }
    // The class that the term means, where it is a name already known to mean one.
    virtual IClass* peekClass(tFrame&) const { return nullptr; }

    static IObject* heldObject(const TValue* value)
    {
        return value && value->isObject() ? static_cast<IObject*>(value->asObject()) : nullptr;
    }
};

using TExpressionPointer = std::unique_ptr<const IExpression>;
using TExpTermPointer = std::unique_ptr<const TExpTerm>;
using TExpTermList = std::vector<TExpTermPointer>;

} // namespace Korvane
