/*
 * Builds and runs the tree nodes that put a value in a target: plain assignment, an operator's
 * result put straight in a local, compound assignment, and ++ and --. Running a node for its
 * effect or for its value comes down to one perform(), which gets a null result when nobody wants
 * the value. The make functions turn the kinds of operand and operation, known when the tree is
 * built, into template arguments. Failures are recorded in the frame, and a node looks there
 * before it stores what code that can fail has computed.
 */
#include "engine/language/nodes/assignment.h"

#include "engine/language/nodes/access.h"
#include "engine/language/nodes/operations.h"

namespace Korvane {
namespace {

// `Derived::perform(frame, result)` does the work, and fills in the result only if there is one:
// most assignments are statements.
template <typename Derived, typename Target>
class TExpAssignment : public TExpTerm {
public:
    TExpAssignment(const tSourcePos& position, Target target)
        : TExpTerm(position), targetIsAssignable(target.isAssignable()), target(std::move(target))
    {}

    void execute(tFrame& frame) const final { self().perform(frame, nullptr); }

    TValue evaluate(tFrame& frame) const final
    {
        TValue result;
        self().perform(frame, &result);
        return result;
    }

    // (a = 1) = 2 is allowed, and leaves 1 in a.
    bool isAssignable() const override { return true; }

    // The offered value is dropped unnamed: the inner assignment runs as usual, and `readBack`
    // gets that assignment's own result, the 1 of the example above.
    void store(tFrame& frame, TValue&&, TValue* readBack) const final
    {
        TValue result = evaluate(frame);
        if (readBack)
            *readBack = std::move(result);
    }

protected:
    // A target type that runs no code is taken to be assignable without asking the flag. A refusal
    // comes only here, after the source has been evaluated, so the source's effects have already
    // happened; `readBack` is then left as it was.
    [[gnu::always_inline]] void storeInTarget(tFrame& frame, TValue&& value, TValue* readBack) const
    {
        if (!Target::runsCode || targetIsAssignable) [[likely]]
            target.store(frame, std::move(value), readBack);
        else
            frame.context.raiseError(Error::notAssignable, position);
    }

    // Has to stay above `target`: members are initialised in this order, and the constructor asks
    // its parameter before moving it away.
    const bool targetIsAssignable;
    const Target target;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <typename Target, typename Source>
class TExpAssign final : public TExpAssignment<TExpAssign<Target, Source>, Target> {
public:
    TExpAssign(const tSourcePos& position, Target target, Source source)
        : TExpAssign::TExpAssignment(position, std::move(target)), source(std::move(source))
    {}

    [[gnu::always_inline]] void perform(tFrame& frame, TValue* result) const
    {
        if constexpr (std::same_as<Target, tLocalOperand> && !Source::runsCode) {
            // A local variable takes the source as it is, without a copy of it to move.
            TValue& variable = frame.locals[this->target.slot];
            // The reference to the variable is taken before the source is evaluated, which this
            // branch can do only because such a source runs no code.
            variable.assign(source.evaluate(frame));
            if (result)
                *result = variable;
        } else {
            // The source is evaluated first, and a target that runs code may change a local source.
            TValue value = source.evaluate(frame);
            // A source that failed leaves the target as it was, and `result` unfilled.
            if (!failedIn<Source>(frame)) [[likely]]
                this->storeInTarget(frame, std::move(value), result);
        }
    }

private:
    const Source source;
};

// local = left `operation` right, which stands in for TExpAssign over the operator's own node.
template <typename Operation, typename Left, typename Right>
class TExpAssignResult final
    : public TExpAssignment<TExpAssignResult<Operation, Left, Right>, tLocalOperand> {
public:
    TExpAssignResult(const tSourcePos& position, tLocalOperand target, Left left, Right right)
        : TExpAssignResult::TExpAssignment(position, target), left(std::move(left)),
          right(std::move(right))
    {}

    [[gnu::always_inline]] void perform(tFrame& frame, TValue* result) const
    {
        // The result is complete before the local is touched, so x = x - 1 with x at 5 reads 5 and
        // then stores 4. The check is made whatever the operands are, as a failure must not
        // overwrite the local.
        TValue value = tInOrder<Operation>::apply(frame, left, right);
        if (!frame.failed()) [[likely]]
            this->storeInTarget(frame, std::move(value), result);
    }

private:
    const Left left;
    const Right right;
};

// Adds to a text or to bytes where they are, so that building one piece by piece takes linear time.
bool appendInPlace(TValue& target, const TValue& operand)
{
    // A text takes any operand but an object or a list; bytes take only bytes. So text += 5 is
    // done here, while bytes += 5 gives false, with the target unchanged.
    const bool appends = target.isString() ? !operand.isObject() && !operand.isArray()
                                           : target.isBuffer() && operand.isBuffer();
    if (!appends)
        return false;
    // The flag belongs to the variable and has to outlast the addition, so it is saved and put
    // back whatever += makes of it.
    const bool isStrict = target.isStrict();
    target += operand;
    target.setStrict(isStrict);
    return true;
}

template <typename Operation, typename Target, typename Operand>
class TExpCompoundAssign final
    : public TExpAssignment<TExpCompoundAssign<Operation, Target, Operand>, Target> {
public:
    TExpCompoundAssign(const tSourcePos& position, Target target, TExpTermPointer reader,
                       Operand operand)
        : TExpCompoundAssign::TExpAssignment(position, std::move(target)),
          reader(std::move(reader)), operand(std::move(operand))
    {}

    [[gnu::always_inline]] void perform(tFrame& frame, TValue* result) const
    {
        auto&& right = evaluateBefore<Target>(operand, frame);
        if (failedIn<Operand>(frame)) [[unlikely]]
            return;
        // Asked for only after the operand has run, since the operand's code could change or move
        // the variable. From here on, only the update itself comes between the pointer and its
        // last use.
        TValue* variable = this->target.peekWritable(frame);
        // The slow way is given the operand's value, not its term, so the operand is never
        // evaluated a second time.
        if (!variable || !updateInPlace(*variable, right))
            return readAndStore(frame, right, result);
        if (result)
            *result = *variable;
    }

private:
    [[gnu::always_inline]] static bool updateInPlace(TValue& variable, const TValue& right)
    {
        // Numbers of either kind are computed and assigned in place. Of the other pairs only +=
        // can still succeed here, by appending; the rest are left unchanged for readAndStore().
        if (variable.isNumeric() && right.isNumeric()) {
            variable.assign(Operation::apply(variable, right));
            return true;
        }
        return std::same_as<Operation, tArithmetic<TValue::plus>> && appendInPlace(variable, right);
    }

    // The target is evaluated twice, with whatever effects it has.
    [[gnu::noinline]] void readAndStore(tFrame& frame, const TValue& right, TValue* result) const
    {
        const TValue left = reader ? reader->evaluate(frame) : this->target.evaluate(frame);
        if (frame.failed())
            return;
        TValue value = Operation::apply(left, right);
        // Asked again because the operation comes after the first check; a failure by now keeps
        // the old value in the target.
        if (!frame.failed())
            this->storeInTarget(frame, std::move(value), result);
    }

    const TExpTermPointer reader;
    const Operand operand;
};

template <typename Target>
class TExpInc final : public TExpAssignment<TExpInc<Target>, Target> {
public:
    TExpInc(const tSourcePos& position, Target target, int32_t step, bool postfix)
        : TExpInc::TExpAssignment(position, std::move(target)), step(step), postfix(postfix)
    {}

    // Unlike the other nodes here, a step is no target, so (++a) = 1 is refused.
    bool isAssignable() const override { return false; }

    [[gnu::always_inline]] void perform(tFrame& frame, TValue* result) const
    {
        TValue* variable = this->target.peekWritable(frame);
        if (!variable || !variable->isInt())
            return readAndStore(frame, result);
        // Has to come before the variable changes. With a at 5, a++ yields 5 and ++a yields 5 + 1
        // = 6, and only then does a become 6.
        if (result)
            *result = postfix ? *variable : TValue::plus(*variable, step);
        variable->addToInt(step);
    }

private:
    [[gnu::noinline]] void readAndStore(tFrame& frame, TValue* result) const
    {
        const TValue before = this->target.evaluate(frame);
        if (frame.failed())
            return;
        TValue stepped = step > 0 ? TValue::inc(before) : TValue::dec(before);
        // Copied before the store below, which moves `stepped` away.
        if (result)
            *result = postfix ? before : stepped;
        if (!frame.failed())
            this->storeInTarget(frame, std::move(stepped), nullptr);
    }

    const int32_t step;
    const bool postfix;
};

} // namespace

TExpTermPointer makeAssign(const tSourcePos& position, tLocalOrTerm target, tOperand source)
{
    if (auto* term = std::get_if<tTermOperand>(&target)) {
        // A null answer must leave both the target and the source unmoved, as the general node
        // below is then built from them.
        if (TExpTermPointer assign = makeDirectAssign(position, term->term, source))
            return assign;
    }
    return std::visit(
        [&]<typename Target, typename Source>(Target& chosen, Source& from) -> TExpTermPointer {
            return std::make_unique<TExpAssign<Target, Source>>(position, std::move(chosen),
                                                                std::move(from));
        },
        target, source);
}

TExpTermPointer makeAssignResult(const tSourcePos& position, tLocalOperand target,
                                 TermKind operation, tLocalOrTerm left, tOperand right)
{
    // The parameter has no name because only its type counts: it carries the operation chosen at
    // run time into the template arguments of the node.
    const auto make = [&]<typename Operation>(Operation) {
        return std::visit(
            [&]<typename Left, typename Right>(Left& first, Right& second) -> TExpTermPointer {
                return std::make_unique<TExpAssignResult<Operation, Left, Right>>(
                    position, target, std::move(first), std::move(second));
            },
            left, right);
    };
    return withArithmeticOperation(operation, make);
}

TExpTermPointer makeCompoundAssign(const tSourcePos& position, TermKind operation,
                                   tLocalOrTerm target, TExpTermPointer reader, tOperand operand)
{
    return withCompoundOperation(operation, [&]<typename Operation>(Operation) {
        return std::visit(
            [&]<typename Target, typename Operand>(Target& left,
                                                   Operand& right) -> TExpTermPointer {
                return std::make_unique<TExpCompoundAssign<Operation, Target, Operand>>(
                    position, std::move(left), std::move(reader), std::move(right));
            },
            target, operand);
    });
}

TExpTermPointer makeStep(const tSourcePos& position, TermKind kind, tLocalOrTerm target)
{
    // For a--, `up` is false and `postfix` true, so the node gets step -1 and yields the old
    // value. Any kind not named here would count as --a.
    const bool up = kind == TermKind::preIncrement || kind == TermKind::postIncrement;
    const bool postfix = kind == TermKind::postIncrement || kind == TermKind::postDecrement;
    return std::visit(
        [&]<typename Target>(Target& chosen) -> TExpTermPointer {
            return std::make_unique<TExpInc<Target>>(position, std::move(chosen), up ? 1 : -1,
                                                     postfix);
        },
        target);
}

} // namespace Korvane
