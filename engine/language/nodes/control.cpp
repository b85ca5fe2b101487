/*
 * Runs the control statements of a script as tree nodes: branches, switches, loops, `return` and
 * `break`. The factories at the end choose a specialised node where the shape of the statement
 * allows it, and the general node otherwise; both kinds must behave alike. `break` and `return`
 * only set a flag in the status of the frame's context: loops and switches stop once the status is
 * not empty, and on leaving clear the break flag alone, so that a return travels on outwards.
 * Failure is a separate state of the frame, asked after an evaluation and before its result is
 * used. Loops also drop the locals of a round themselves, by popping the frame back to a
 * remembered slot.
 */
#include "engine/language/nodes/control.h"

#include "engine/language/nodes/access.h"
#include "engine/language/nodes/declaration.h"
#include "engine/language/nodes/operations.h"

#include <algorithm>
#include <functional>

namespace Korvane {
namespace {

// The pointers are borrowed: the branches keep ownership, so the list is good only as long as the
// node that holds them.
TExpScopeList bodiesOf(const std::vector<tExpBranch>& branches)
{
    TExpScopeList bodies;
    for (const tExpBranch& branch : branches)
        bodies.push_back(branch.body.get());
    return bodies;
}

// The general chain, for `else if` and any other shape that makeIf has no shorter node for.
class TExpIf final : public IExpression {
public:
    TExpIf(const tSourcePos& position, std::vector<tExpBranch> branches)
        : IExpression(position), branches(std::move(branches))
    {}

    void execute(tFrame& frame) const override
    {
        for (const auto& [condition, body] : branches) {
            // A branch without a condition is the `else` and holds at once. Conditions are tested
            // in order and only up to the first that holds, so the effects of later ones do not
            // happen.
            const bool holds = !condition || condition->test(frame);
            // Asked even when the condition came out false, since otherwise the next condition
            // would be evaluated after a failure.
            if (frame.failed()) [[unlikely]]
                return;
            if (holds)
                return body->execute(frame);
        }
    }

    TExpScopeList blocks() const override { return bodiesOf(branches); }

private:
    const std::vector<tExpBranch> branches;
};

// An `if` without `else`, which stands in for TExpIf with one branch.
class TExpIfThen final : public IExpression {
public:
    // The branch must have a condition, which makeIf checks before it chooses this node; `execute`
    // uses it without asking.
    TExpIfThen(const tSourcePos& position, tExpBranch branch)
        : IExpression(position), condition(std::move(branch.term)), body(std::move(branch.body))
    {}

    void execute(tFrame& frame) const override
    {
        const bool holds = condition->test(frame);
        if (holds && !frame.failed())
            body->execute(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    const TExpTermPointer condition;
    const TExpScopePointer body;
};

// An `if` with one `else`, which stands in for TExpIf with two branches.
class TExpIfElse final : public IExpression {
public:
    TExpIfElse(const tSourcePos& position, tExpBranch branch, TExpScopePointer otherwise)
        : IExpression(position), condition(std::move(branch.term)), body(std::move(branch.body)),
          otherwise(std::move(otherwise))
    {}

    void execute(tFrame& frame) const override
    {
        const bool holds = condition->test(frame);
        // This has to come before the choice: a failed condition that gives false would otherwise
        // run the `else` body.
        if (frame.failed()) [[unlikely]]
            return;
        (holds ? body : otherwise)->execute(frame);
    }

    TExpScopeList blocks() const override { return {body.get(), otherwise.get()}; }

private:
    const TExpTermPointer condition;
    const TExpScopePointer body;
    const TExpScopePointer otherwise;
};

// An `if` over a comparison of two operands, with or without one `else`, which stands in for
// TExpIfThen or TExpIfElse over the comparison's node.
template <typename Comparison, typename Left, typename Right>
class TExpIfComparison final : public IExpression {
public:
    // Left and Right are the operand kinds found in the two variants given to makeIfComparison, so
    // the comparison is bound at compile time and needs no condition node. `otherwise` may be
    // null.
    TExpIfComparison(const tSourcePos& position, Left left, Right right, TExpScopePointer body,
                     TExpScopePointer otherwise)
        : IExpression(position), left(std::move(left)), right(std::move(right)),
          body(std::move(body)), otherwise(std::move(otherwise))
    {}

    void execute(tFrame& frame) const override
    {
        const bool holds = tInOrder<Comparison>::apply(frame, left, right);
        if (frame.failed()) [[unlikely]]
            return;
        if (holds)
            body->execute(frame);
        else if (otherwise)
            otherwise->execute(frame);
    }

    TExpScopeList blocks() const override
    {
        // A missing `else` is left out, so that the list holds no null for it.
        if (otherwise)
            return {body.get(), otherwise.get()};
        return {body.get()};
    }

private:
    const Left left;
    const Right right;
    const TExpScopePointer body;
    const TExpScopePointer otherwise;
};

// A statement that `break` leaves.
class TExpLoop : public IExpression {
public:
    using IExpression::IExpression;

protected:
    // A condition that fails counts as false, which ends the loop; the failure itself stays in the
    // frame for whoever runs the loop.
    static bool holds(const TExpTerm& condition, tFrame& frame)
    {
        return condition.test(frame) && !frame.failed();
    }

    // Whether the round that has just run allows another.
    bool goesOn(tFrame& frame) const
    {
        // The status is not empty after a `break` as well as after a `return`, so either ends the
        // loop. The context is asked only if neither happened.
        return frame.context.status.isEmpty() && frame.context.mayGoOn(position);
    }

    // Clears the break flag and nothing else. A `break` thus ends the innermost loop or switch
    // only, while a `return` stays set and stops the loops around it too.
    static void leave(tFrame& frame) { frame.context.status.clear(Status::breaking); }
};

// Searches the labels from the top, then runs the bodies from the match on, falling through until
// something sets the status. With the cases 1, 2 and an open one, the value 2 runs the second body
// and, without a `break`, the open one as well.
class TExpSwitch final : public TExpLoop {
public:
    TExpSwitch(const tSourcePos& position, TExpTermPointer subject, std::vector<tExpBranch> cases)
        : TExpLoop(position), subject(std::move(subject)), cases(std::move(cases))
    {}

    void execute(tFrame& frame) const override
    {
        if (!subject)
            return;
        const TValue value = subject->evaluate(frame);
        auto next = cases.begin();
        // After a failed label `matches` gives false, so `next` moves on once more before the
        // failure ends the search. That does no harm, as the loop below asks for the failure again
        // before it runs a body.
        while (next != cases.end() && !frame.failed() && !matches(*next, value, frame))
            ++next;
        for (; next != cases.end() && !frame.failed(); ++next) {
            next->body->execute(frame);
            // Stops for a `return` as well as for a `break`; `leave` then takes away only the
            // latter.
            if (!frame.context.status.isEmpty())
                break;
        }
        leave(frame);
    }

    TExpScopeList blocks() const override { return bodiesOf(cases); }

private:
    static bool matches(const tExpBranch& label, const TValue& value, tFrame& frame)
    {
        // An open case matches wherever it stands, so the cases behind it are reached only by
        // falling through.
        if (!label.term)
            return true;
        const TValue candidate = label.term->evaluate(frame);
        return !frame.failed() && candidate.equals(value);
    }

    const TExpTermPointer subject;
    const std::vector<tExpBranch> cases;
};

// A switch whose labels are int constants, or none: an int subject finds its case in a table.
// Any other subject compares with each label in turn, as a switch does.
class TExpSwitchTable final : public TExpLoop {
public:
    // `labels` runs parallel to `cases`, with null for an open case, and must have passed `suits`.
    // It is needed only here, since the values are copied into `constants`.
    TExpSwitchTable(const tSourcePos& position, TExpTermPointer subject,
                    std::vector<tExpBranch> cases, const std::vector<const TValue*>& labels)
        : TExpLoop(position), subject(std::move(subject)), cases(std::move(cases))
    {
        // Where no case is open, this is the number of labels, which as an index is past the last
        // case, so that nothing runs. With the labels 3, 7, open, 9 it is 2: the 9 gets no entry,
        // and the subject 9 starts at the open case.
        const auto open = std::ranges::find(labels, nullptr);
        firstOpen = static_cast<uint32_t>(open - labels.begin());
        // A case that is never reached is no entry: the first of equal labels, or one behind an
        // open case, which a search would stop at before it.
        for (uint32_t at = 0; at < firstOpen; ++at) {
            // Equal labels are kept here, unlike in `entries`, because the index in this list has
            // to be the index of the case.
            constants.push_back(*labels[at]);
            const int32_t label = labels[at]->asInt();
            if (std::ranges::none_of(entries,
                                     [&](const tEntry& entry) { return entry.label == label; }))
                entries.push_back({label, at});
        }
        // The binary search in `caseOf` needs this order, and so does the range below, which takes
        // the first and last entry as lowest and highest label.
        std::ranges::sort(entries, {}, &tEntry::label);
        // The difference is taken in 64 bits, as that of two distant ints does not fit into 32.
        // Below the limit the table has at most 256 places; a wider range leaves `dense` empty and
        // is searched instead.
        if (!entries.empty() &&
            int64_t{entries.back().label} - entries.front().label < maxDenseRange) {
            lowest = entries.front().label;
            // Gaps between labels lead to the open case. The labels 10, 12 and 15 followed by an
            // open case make `lowest` 10 and the table 0, 3, 1, 3, 3, 2.
            dense.assign(entries.back().label - lowest + 1, firstOpen);
            for (const tEntry& entry : entries)
                dense[entry.label - lowest] = entry.at;
        }
    }

    // A switch without cases is refused and goes to TExpSwitch. One with nothing but open cases is
    // accepted: it has no entries, and any subject starts at case 0.
    static bool suits(const std::vector<const TValue*>& labels)
    {
        return !labels.empty() && std::ranges::all_of(labels, [](const TValue* label) {
            return !label || label->isInt();
        });
    }

    void execute(tFrame& frame) const override
    {
        if (!subject)
            return;
        const TValue value = subject->evaluate(frame);
        // Left before the lookup, since the value of a failed subject must not choose a case.
        if (frame.failed())
            return leave(frame);
        // Starts at the case found and falls through to the following ones, in the order of the
        // text rather than that of the sorted labels.
        for (uint32_t next = caseOf(value); next < cases.size() && !frame.failed(); ++next) {
            cases[next].body->execute(frame);
            if (!frame.context.status.isEmpty())
                break;
        }
        leave(frame);
    }

    TExpScopeList blocks() const override { return bodiesOf(cases); }

private:
    static constexpr int64_t maxDenseRange = 256;

    // `at` is the index in `cases`, which the sorting by label would otherwise lose.
    struct tEntry {
        int32_t label;
        uint32_t at;
    };

    // The first case that the value matches, or the number of cases.
    uint32_t caseOf(const TValue& value) const
    {
        if (value.isInt()) {
            const int32_t wanted = value.asInt();
            if (!dense.empty()) {
                // A value below `lowest` becomes a huge unsigned number, so one comparison covers
                // both ends. With `lowest` 10 and six places, 12 gives the offset 2, while 8 gives
                // 2 to the 64th less 2 and so the open case.
                const uint64_t offset = uint64_t(int64_t{wanted} - lowest);
                return offset < dense.size() ? dense[offset] : firstOpen;
            }
            // Reached where the labels lie too far apart for the table or there are none. The
            // search gives the first label not below `wanted`, which must still be compared for
            // equality.
            const auto found = std::ranges::lower_bound(entries, wanted, {}, &tEntry::label);
            return found != entries.end() && found->label == wanted ? found->at : firstOpen;
        }
        // A float, a text or an object may equal an int label as well.
        for (uint32_t at = 0; at < firstOpen; ++at) {
            // Goes in the order of the text, not of the sorted entries, so that the first equal
            // label wins as in TExpSwitch.
            if (constants[at].equals(value))
                return at;
        }
        return firstOpen;
    }

    const TExpTermPointer subject;
    const std::vector<tExpBranch> cases;
    // The labels before the first open case, in their order.
    std::vector<TValue> constants;
    std::vector<tEntry> entries;
    // Indexed by label less `lowest`, and holds indexes of cases. If it is empty, `entries` is
    // searched.
    std::vector<uint32_t> dense;
    int32_t lowest = 0;
    uint32_t firstOpen = 0;
};

// Serves `while` and `do` alike; `testsFirst` is false for the latter, whose first round runs
// untested.
class TExpWhile final : public TExpLoop {
public:
    TExpWhile(const tSourcePos& position, TExpTermPointer condition, TExpScopePointer body,
              bool testsFirst)
        : TExpLoop(position), condition(std::move(condition)), body(std::move(body)),
          testsFirst(testsFirst)
    {}

    void execute(tFrame& frame) const override
    {
        // Without a condition the body does not run at all, not even once for a `do`.
        if (condition && (!testsFirst || holds(*condition, frame))) {
            // `goesOn` is asked before the condition, so that the effects of the condition do not
            // happen after a `break` or a `return`.
            do
                body->execute(frame);
            while (goesOn(frame) && holds(*condition, frame));
        }
        leave(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    const TExpTermPointer condition;
    const TExpScopePointer body;
    const bool testsFirst;
};

// A `while` or `do` loop over a comparison of two operands, which stands in for TExpWhile over the
// comparison's node.
template <typename Comparison, typename Left, typename Right>
class TExpWhileComparison final : public TExpLoop {
public:
    TExpWhileComparison(const tSourcePos& position, Left left, Right right, TExpScopePointer body,
                        bool testsFirst)
        : TExpLoop(position), left(std::move(left)), right(std::move(right)), body(std::move(body)),
          testsFirst(testsFirst)
    {}

    void execute(tFrame& frame) const override
    {
        if (!testsFirst || holds(frame)) {
            do
                body->execute(frame);
            while (goesOn(frame) && holds(frame));
        }
        leave(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    // Hides the `holds` of TExpLoop, as there is no condition node to hand to it, but keeps its
    // rule that a failed comparison ends the loop.
    bool holds(tFrame& frame) const
    {
        return tInOrder<Comparison>::apply(frame, left, right) && !frame.failed();
    }

    const Left left;
    const Right right;
    const TExpScopePointer body;
    const bool testsFirst;
};

// The variable of the header outlives a round, while the locals of the body do not. If
// `body->firstSlot` is 3 and the header declares one local, `firstOfRound` is 4: each round pops
// to 4, and the end of the loop to 3.
class TExpFor final : public TExpLoop {
public:
    TExpFor(const tSourcePos& position, TExpTermPointer declaration, TExpTermPointer condition,
            TExpTermPointer step, TExpScopePointer body)
        : TExpLoop(position), declaration(std::move(declaration)), condition(std::move(condition)),
          step(std::move(step)), body(std::move(body))
    {}

    void execute(tFrame& frame) const override
    {
        // Without a condition nothing runs, and the declaration is skipped as well.
        if (!condition)
            return;
        if (declaration)
            declaration->execute(frame);
        // Has to be read after the declaration has run, or the first round would pop the counter.
        const uint32_t firstOfRound = frame.declared;
        // The failure is asked first because the declaration or the step may have failed, and then
        // the condition must not be evaluated.
        while (!frame.failed() && holds(*condition, frame)) {
            body->runStatements(frame);
            // Comes before the test for leaving, so that a round ended by `break` gives up its
            // locals too, and before the step, which needs only the variables of the header.
            frame.popTo(firstOfRound);
            if (!goesOn(frame))
                break;
            if (step)
                step->execute(frame);
        }
        // Drops the variable of the header as well, however the loop ended.
        frame.popTo(body->firstSlot);
        leave(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    const TExpTermPointer declaration;
    const TExpTermPointer condition;
    const TExpTermPointer step;
    const TExpScopePointer body;
};

// What a counting loop adds to its counter, in the wrapping arithmetic of ints.
struct tConstantStep {
    // The result says whether the step is an int, and so whether `added` may be used. A constant
    // always is.
    bool amount(tFrame&, uint32_t& added) const
    {
        added = increment;
        return true;
    }

    uint32_t increment;
};

// A step held in a local is read afresh in each round, because the body may have given it another
// value or type.
struct tLocalStep {
    bool amount(tFrame& frame, uint32_t& added) const
    {
        const TValue& step = frame.locals[slot];
        // Subtraction becomes the addition of the complement: a step of 3 gives 2 to the 32nd less
        // 3, and 10 plus that wraps to 7. The caller must ignore `added` if the result is false.
        added = subtracts ? 0u - step.asUInt() : step.asUInt();
        return step.isInt();
    }

    uint32_t slot;
    bool subtracts;
};

// A bound that the text gives as an int.
struct tConstantBound {
    int32_t limit;
};

// A bound that is any other term, such as `data.size`.
struct tTermBound {
    TExpTermPointer term;
};

// A term bound that reads a measure of a local, such as `data.size` or `list.count`, which is taken
// from the local where the local has it built in, as the term would take it.
struct tMeasureBound {
    TExpTermPointer term;
    tLocalMeasure measure;
};

// The comparison of values that the condition makes, for each comparison of ints.
template <typename Compare>
using tComparisonOf = std::conditional_t<
    std::same_as<Compare, std::less<int32_t>>, tLess,
    std::conditional_t<
        std::same_as<Compare, std::less_equal<int32_t>>, tLessEqual,
        std::conditional_t<std::same_as<Compare, std::greater<int32_t>>, tGreater, tGreaterEqual>>>;

// Stands in for TExpFor, and behaves the same: a script can change the counter or the bound to any
// value in the body, and then the general condition and step take over for that round.
template <typename Compare, typename Bound, typename Step>
class TExpCountingFor final : public TExpLoop {
public:
    // `condition` and `step` are kept beside their short forms for the rounds that need them.
    // Neither may be null here, unlike in TExpFor.
    TExpCountingFor(const tSourcePos& position, TExpTermPointer declaration,
                    TExpTermPointer condition, TExpTermPointer step, TExpScopePointer body,
                    uint32_t counter, Bound bound, Step increment)
        : TExpLoop(position), declaration(std::move(declaration)), condition(std::move(condition)),
          step(std::move(step)), body(std::move(body)), counter(counter), bound(std::move(bound)),
          increment(increment)
    {}

    void execute(tFrame& frame) const override
    {
        if (declaration)
            declaration->execute(frame);
        const uint32_t firstOfRound = frame.declared;
        if (!frame.failed()) {
            // A condition or step that fails comes back as false from `holds` or `advance`, so the
            // loop needs no test of its own for that.
            for (bool goes = holds(frame); goes; goes = advance(frame)) {
                body->runStatements(frame);
                frame.popTo(firstOfRound);
                if (!goesOn(frame))
                    break;
            }
        }
        frame.popTo(body->firstSlot);
        leave(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    bool holds(tFrame& frame) const
    {
        const TValue& value = frame.locals[counter];
        // The type is asked anew, since the body may have stored a float or a text in the counter;
        // the whole condition then decides.
        return value.isInt() ? holdsFor(frame, value.asInt()) : TExpLoop::holds(*condition, frame);
    }

    // `count` must equal what the counter's slot holds at this moment, because the fallbacks read
    // the counter from the frame and not from `count`. The branch is chosen at compile time by the
    // kind of bound.
    [[gnu::always_inline]] bool holdsFor(tFrame& frame, int32_t count) const
    {
        if constexpr (std::same_as<Bound, tConstantBound>) {
            return Compare()(count, bound.limit);
        } else if constexpr (std::same_as<Bound, tMeasureBound>) {
            // The local is looked up in each round, as the body may resize or replace it. If it
            // has no such measure built in, the term is evaluated in the ordinary way.
            const TValue& owner = frame.locals[bound.measure.slot];
            if (const std::optional<TValue> limit = builtInMeasure(*bound.measure.name, owner))
                [[likely]]
                return Compare()(count, limit->asInt());
            return holdsForTerm(frame, count, *bound.term);
        } else if constexpr (std::same_as<Bound, tTermBound>) {
            return holdsForTerm(frame, count, *bound.term);
        } else {
            // The bound is a local variable here. Reading it a second time has no effects, so the
            // whole condition can take over if it is no int; for a term that would run its effects
            // twice.
            const TValue& limit = bound.evaluate(frame);
            if (limit.isInt()) [[likely]]
                return Compare()(count, limit.asInt());
            return TExpLoop::holds(*condition, frame);
        }
    }

    // The term runs once in each round, so that any other case compares what it gave. An int and
    // a uint compare as two ints.
    bool holdsForTerm(tFrame& frame, int32_t count, const TExpTerm& term) const
    {
        const TValue limit = term.evaluate(frame);
        if (frame.failed())
            return false;
        if (limit.isWord()) [[likely]]
            return Compare()(count, limit.asInt());
        // A limit of another type goes through the comparison of values, which may itself fail, so
        // the failure is asked once more afterwards.
        return tComparisonOf<Compare>::apply(frame.locals[counter], limit) && !frame.failed();
    }

    // Steps the counter and asks whether the loop holds. Ints wrap, as the step itself would make
    // them, and the counter that the step has just made an int need not be asked its type again.
    bool advance(tFrame& frame) const
    {
        TValue& value = frame.locals[counter];
        uint32_t added = 0;
        // Both the step and the counter must be ints for the short way. If either is not, the
        // step's own node does the work below.
        if (increment.amount(frame, added) && value.isInt()) [[likely]] {
            // Added as unsigned numbers, since overflow of signed ones is undefined in C++:
            // 2147483647 plus 1 gives -2147483648.
            const auto count = static_cast<int32_t>(value.asUInt() + added);
            // Stored before the comparison, whose fallbacks read the counter from its slot.
            value.addToInt(added);
            return holdsFor(frame, count);
        }
        step->execute(frame);
        return !frame.failed() && holds(frame);
    }

    const TExpTermPointer declaration;
    const TExpTermPointer condition;
    const TExpTermPointer step;
    const TExpScopePointer body;
    const uint32_t counter;
    const Bound bound;
    const Step increment;
};

class TExpForEach final : public TExpLoop {
public:
    // The tests for `declaresPlainly` go through `this->` because the parameters of the same names
    // have already been moved from. They also rely on that field being declared after the
    // variables. A single variable that must take a pair is not plain.
    TExpForEach(const tSourcePos& position, TExpTermPointer collection, TExpTermPointer variable,
                TExpTermPointer positionVariable, bool countsRounds, TExpScopePointer body)
        : TExpLoop(position), collection(std::move(collection)), variable(std::move(variable)),
          positionVariable(std::move(positionVariable)), body(std::move(body)),
          countsRounds(countsRounds),
          declaresPlainly(
              takesPlainly(this->variable) &&
              (this->positionVariable ? takesPlainly(this->positionVariable) : !countsRounds))
    {}

    void execute(tFrame& frame) const override
    {
        if (!collection)
            return;
        const TValue all = collection->evaluate(frame);
        if (frame.failed())
            return;
        // Fixed before the first round, so the number of rounds does not follow later changes to
        // the variable that the collection came from. The number 3 gives three rounds with 0, 1
        // and 2.
        const uint32_t count = all.isNumeric() ? all.toUInt() : all.count();
        for (uint32_t i = 0; i < count && !frame.failed(); ++i) {
            runRound(frame, itemOf(all, i), i);
            // Drops the loop variables together with the locals of the body, so that the next
            // round declares them in the same slots. As this precedes the test for leaving,
            // nothing is left to pop after the loop.
            frame.popTo(body->firstSlot);
            if (!goesOn(frame))
                break;
        }
        leave(frame);
    }

    TExpScopeList blocks() const override { return {body.get()}; }

private:
    // A number counts from 0, in its own type.
    static TValue itemOf(const TValue& all, uint32_t i)
    {
        if (all.isArray())
            return all.asArray()[i].value;
        if (all.isInt())
            return static_cast<int32_t>(i);
        // An element that the object does not give becomes an empty value, and the round still
        // runs.
        if (all.isObject())
            return all.element(static_cast<int32_t>(i)).value_or(TValue());
        TValue number = i;
        number.convertTo(all.type());
        return number;
    }

    // False for a loop without a variable too, as the cast of a null pointer gives null, and for a
    // variable that is not declared in the header.
    static bool takesPlainly(const TExpTermPointer& variable)
    {
        const auto* declaration = dynamic_cast<const TExpDim*>(variable.get());
        return declaration && declaration->takesPlainly();
    }

    void runRound(tFrame& frame, TValue item, uint32_t i) const
    {
        // The variables are declared anew in each round.
        if (declaresPlainly) [[likely]] {
            // The variable is declared without a type, so a strict mark on the element must not
            // pass to it.
            item.setStrict(false);
            // The element is pushed before the position and so takes the lower slot; the order has
            // to match the slots that the body uses.
            frame.push(std::move(item));
            if (positionVariable)
                frame.push(i);
            return body->runStatements(frame);
        }
        if (positionVariable) {
            // Storing runs a node and may fail. The position is then not stored, and the body does
            // not run.
            variable->store(frame, std::move(item), nullptr);
            if (!frame.failed())
                positionVariable->store(frame, i, nullptr);
            if (!frame.failed())
                body->runStatements(frame);
            return;
        }
        // One variable for both: it receives an array of the element and the round, so the element
        // 7 in the third round arrives as 7 and 2.
        if (countsRounds) {
            TArray pair;
            pair.append(std::move(item));
            pair.append(i);
            item = std::move(pair);
        }
        // The variable may be missing; the body then simply repeats.
        if (variable && !frame.failed())
            variable->store(frame, std::move(item), nullptr);
        if (!frame.failed())
            body->runStatements(frame);
    }

    const TExpTermPointer collection;
    const TExpTermPointer variable;
    const TExpTermPointer positionVariable;
    const TExpScopePointer body;
    // Matters only without `positionVariable`, where it asks for the pair.
    const bool countsRounds;
    // Whether the variables are local variables without a type, which need no node to declare, and
    // a single one takes the element alone.
    const bool declaresPlainly;
};

// Leaves the result in its slot and sets the flag that stops the loops around it; `leave` does not
// clear that flag.
class TExpReturn final : public IExpression {
public:
    TExpReturn(const tSourcePos& position, TExpTermPointer value, uint32_t resultSlot)
        : IExpression(position), value(std::move(value)), resultSlot(resultSlot)
    {}

    void execute(tFrame& frame) const override
    {
        TValue returned = value ? value->evaluate(frame) : TValue();
        // Raises the same error code again, now with the position of the `return`. The result slot
        // and the status flag are left alone.
        if (frame.failed()) [[unlikely]]
            return frame.context.raiseError(frame.context.error.code, position);
        frame.locals[resultSlot].assign(std::move(returned));
        frame.context.status.set(Status::returning);
    }

private:
    const TExpTermPointer value;
    const uint32_t resultSlot;
};

// `return name` for a local variable, which stands in for TExpReturn.
class TExpReturnLocal final : public IExpression {
public:
    // Reading a slot cannot fail, so neither the evaluation nor the failure test of TExpReturn is
    // needed.
    TExpReturnLocal(const tSourcePos& position, uint32_t slot, uint32_t resultSlot)
        : IExpression(position), slot(slot), resultSlot(resultSlot)
    {}

    void execute(tFrame& frame) const override
    {
        frame.locals[resultSlot].assign(frame.locals[slot]);
        frame.context.status.set(Status::returning);
    }

private:
    const uint32_t slot;
    const uint32_t resultSlot;
};

// A switch is a TExpLoop as well, so a `break` in a switch inside a loop leaves the switch, and
// the loop goes on.
class TExpBreak final : public IExpression {
public:
    using IExpression::IExpression;

    void execute(tFrame& frame) const override { frame.context.status.set(Status::breaking); }
};

} // namespace

TExpressionPointer makeIf(const tSourcePos& position, std::vector<tExpBranch> branches)
{
    // A lone branch without a condition does not fit TExpIfThen, which would test a null
    // condition; it falls through to TExpIf, which runs its body.
    if (branches.size() == 1 && branches.front().term)
        return std::make_unique<TExpIfThen>(position, std::move(branches.front()));
    // Two branches that both have conditions are an `else if` without `else`, and stay with
    // TExpIf.
    if (branches.size() == 2 && branches[0].term && !branches[1].term) {
        return std::make_unique<TExpIfElse>(position, std::move(branches[0]),
                                            std::move(branches[1].body));
    }
    return std::make_unique<TExpIf>(position, std::move(branches));
}

TExpressionPointer makeIfComparison(const tSourcePos& position, TermKind comparison, tOperand left,
                                    tOperand right, TExpScopePointer body,
                                    TExpScopePointer otherwise)
{
    // Two choices made while the tree is built, the comparison and then the pair of operand kinds,
    // select one instance of the template. The inner function moves the bodies and operands out,
    // so it may run only once.
    return withComparisonOperation(comparison, [&]<typename Comparison>(Comparison) {
        return std::visit(
            [&]<typename Left, typename Right>(Left& first, Right& second) -> TExpressionPointer {
                return std::make_unique<TExpIfComparison<Comparison, Left, Right>>(
                    position, std::move(first), std::move(second), std::move(body),
                    std::move(otherwise));
            },
            left, right);
    });
}

TExpressionPointer makeWhileComparison(const tSourcePos& position, TermKind comparison,
                                       tOperand left, tOperand right, TExpScopePointer body,
                                       bool testsFirst)
{
    return withComparisonOperation(comparison, [&]<typename Comparison>(Comparison) {
        return std::visit(
            [&]<typename Left, typename Right>(Left& first, Right& second) -> TExpressionPointer {
                return std::make_unique<TExpWhileComparison<Comparison, Left, Right>>(
                    position, std::move(first), std::move(second), std::move(body), testsFirst);
            },
            left, right);
    });
}

TExpressionPointer makeSwitch(const tSourcePos& position, TExpTermPointer subject,
                              std::vector<tExpBranch> cases, std::vector<const TValue*> labels)
{
    // Int labels are looked up by value. With any other label the terms in `cases` are evaluated
    // in turn each time the switch runs.
    if (TExpSwitchTable::suits(labels)) {
        return std::make_unique<TExpSwitchTable>(position, std::move(subject), std::move(cases),
                                                 labels);
    }
    return std::make_unique<TExpSwitch>(position, std::move(subject), std::move(cases));
}

TExpressionPointer makeWhile(const tSourcePos& position, TExpTermPointer condition,
                             TExpScopePointer body, bool testsFirst)
{
    return std::make_unique<TExpWhile>(position, std::move(condition), std::move(body), testsFirst);
}

// `declaration`, `condition` and `step` may be null; `body` may not.
TExpressionPointer makeFor(const tSourcePos& position, TExpTermPointer declaration,
                           TExpTermPointer condition, TExpTermPointer step, TExpScopePointer body)
{
    return std::make_unique<TExpFor>(position, std::move(declaration), std::move(condition),
                                     std::move(step), std::move(body));
}

TExpressionPointer makeCountingFor(const tSourcePos& position, TExpTermPointer declaration,
                                   TExpTermPointer condition, TExpTermPointer step,
                                   TExpScopePointer body, const tCounting& counting,
                                   TExpTermPointer boundTerm)
{
    // Three nested functions settle one template argument each: comparison, bound and step. Four
    // comparisons, four bounds and two steps make 32 possible nodes. The captured pointers are
    // moved in the innermost, so just one path through them may run.
    const auto make = [&]<typename Compare>(Compare) -> TExpressionPointer {
        const auto withBound = [&]<typename Bound>(Bound bound) -> TExpressionPointer {
            const auto withStep = [&]<typename Step>(Step increment) -> TExpressionPointer {
                return std::make_unique<TExpCountingFor<Compare, Bound, Step>>(
                    position, std::move(declaration), std::move(condition), std::move(step),
                    std::move(body), counting.counter, std::move(bound), increment);
            };
            if (counting.stepSlot)
                return withStep(tLocalStep{*counting.stepSlot, counting.subtracts});
            // A negative step becomes its complement: -2 is 4294967294, and 10 plus that wraps to
            // 8, as the addition in `advance` expects.
            return withStep(tConstantStep{static_cast<uint32_t>(counting.step)});
        };
        if (counting.boundSlot)
            return withBound(tLocalOperand{*counting.boundSlot});
        if (counting.boundIsTerm) {
            // The term is examined before it is moved. It is kept beside the measure, because the
            // local may turn out in some round not to have the measure built in.
            if (const auto measure = boundTerm ? localMeasureOf(*boundTerm) : std::nullopt)
                return withBound(tMeasureBound{std::move(boundTerm), *measure});
            return withBound(tTermBound{std::move(boundTerm)});
        }
        return withBound(tConstantBound{counting.bound});
    };
    // Kinds that are not listed count as `less`. A further comparison needs an entry here and in
    // tComparisonOf, which takes what it does not know for tGreaterEqual.
    switch (counting.comparison) {
    case TermKind::lessEqual:
        return make(std::less_equal<int32_t>());
    case TermKind::greater:
        return make(std::greater<int32_t>());
    case TermKind::greaterEqual:
        return make(std::greater_equal<int32_t>());
    default:
        return make(std::less<int32_t>());
    }
}

// The form with one variable, which may be null. With `countsRounds` that variable receives the
// pair of element and round.
TExpressionPointer makeForEach(const tSourcePos& position, TExpTermPointer collection,
                               TExpTermPointer variable, bool countsRounds, TExpScopePointer body)
{
    return std::make_unique<TExpForEach>(position, std::move(collection), std::move(variable),
                                         nullptr, countsRounds, std::move(body));
}

TExpressionPointer makeForEach(const tSourcePos& position, TExpTermPointer collection,
                               TExpTermPointer element, TExpTermPointer elementPosition,
                               TExpScopePointer body)
{
    // The `true` has no effect of its own while there is a position variable, since the element
    // and the round are then stored apart.
    return std::make_unique<TExpForEach>(position, std::move(collection), std::move(element),
                                         std::move(elementPosition), true, std::move(body));
}

// `value` may be null for a bare `return`, which stores an empty value in the result slot.
TExpressionPointer makeReturn(const tSourcePos& position, TExpTermPointer value,
                              uint32_t resultSlot)
{
    return std::make_unique<TExpReturn>(position, std::move(value), resultSlot);
}

TExpressionPointer makeReturnLocal(const tSourcePos& position, uint32_t slot, uint32_t resultSlot)
{
    return std::make_unique<TExpReturnLocal>(position, slot, resultSlot);
}

TExpressionPointer makeBreak(const tSourcePos& position)
{
    return std::make_unique<TExpBreak>(position);
}

} // namespace Korvane
