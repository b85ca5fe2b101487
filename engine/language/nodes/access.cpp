#include "engine/language/nodes/access.h"

#include "engine/core/scope_guard.h"
#include "engine/language/nodes/operations.h"
#include "engine/language/program/proxies.h"

#include <typeinfo>

namespace Korvane {
namespace {

// A name on its own. It gives the name the shape of a member whose owner is nothing.
template <typename Name>
struct tVariableSubject {
    static constexpr bool runsCode = false;
    struct tOwner {};

    template <typename Next>
    tOwner evaluateOwner(tFrame&) const
    {
        return {};
    }

    static TValue keep(tOwner) { return {}; }
    const TValue* readable(tFrame& frame, tOwner) const { return name.readable(frame); }
    TValue* writable(tFrame& frame, tOwner) const { return name.writable(frame); }
    const TValue* peek(tFrame& frame) const { return name.readable(frame); }
    TValue* peekWritable(tFrame& frame) const { return name.writable(frame); }

    tReading read(tFrame& frame, tOwner, const TValue& index, tPlace* place) const
    {
        return name.read(frame, index, place);
    }

    Error write(tFrame& frame, tOwner, const TValue& value, const TValue& index) const
    {
        return name.write(frame, value, index);
    }

    Name name;
};

template <typename Operand>
struct tMemberSubject {
    static constexpr bool runsCode = Operand::runsCode;

    template <typename Next>
    decltype(auto) evaluateOwner(tFrame& frame) const
    {
        return evaluateBefore<Next>(operand, frame);
    }

    static TValue keep(const TValue& owner) { return owner; }

    const TValue* readable(tFrame& frame, const TValue& owner) const
    {
        return name.readable(frame, TExpTerm::heldObject(&owner));
    }

    TValue* writable(tFrame& frame, const TValue& owner) const
    {
        return name.writable(frame, TExpTerm::heldObject(&owner));
    }

    const TValue* peek(tFrame& frame) const
    {
        return name.readable(frame, operand.peekObject(frame));
    }

    TValue* peekWritable(tFrame& frame) const
    {
        return name.writable(frame, operand.peekObject(frame));
    }

    tReading read(tFrame& frame, const TValue& owner, const TValue& index, tPlace* place) const
    {
        return name.read(frame, owner, index, place);
    }

    Error write(tFrame& frame, TValue owner, const TValue& value, const TValue& index) const
    {
        return name.write(frame, {owner, false}, value, index);
    }

    Operand operand;
    TMemberName name;
};

// Whether the assignment runs no script code, which might move an element while it is written.
bool takesQuietly(const TValue& target, const TValue& value)
{
    const auto isSimple = [](const TValue& one) { return !one.isObject() && !one.isArray(); };
    return !target.isStrict() || (isSimple(target) && isSimple(value));
}

// What does not depend on the kinds of name and index.
class TExpAccessBase : public TExpTerm {
public:
    TExpAccessBase(const tSourcePos& position, const tSourcePos& indexPosition)
        : TExpTerm(position), indexPosition(indexPosition)
    {}

    bool isAssignable() const final { return true; }

protected:
    // Raises what has gone wrong with the reading.
    TValue settle(tFrame& frame, tReading&& reading, const tSourcePos& namePosition) const
    {
        if (reading.error != Error::ok)
            frame.context.raiseError(reading.error, namePosition);
        else if (reading.outcome == tReading::Outcome::noElement)
            frame.context.raiseError(Error::indexOutOfArray, indexPosition);
        return std::move(reading.value);
    }

    // Completes the place of a variable to that of its element, which holds `value`.
    static void narrow(tPlace& place, TValue key, TValue value)
    {
        place.key = std::move(key);
        // An object is shared anyway, and the elements of one are only ever copies.
        if (value.isObject() || !place.variable || !place.open().value)
            place = {.held = std::move(value)};
    }

    const tSourcePos indexPosition;
};

template <typename Subject, typename Index>
class TExpAccess : public TExpAccessBase {
public:
    TExpAccess(const tSourcePos& position, Subject subject, Index index,
               const tSourcePos& indexPosition)
        : TExpAccessBase(position, indexPosition), subject(std::move(subject)),
          index(std::move(index))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        // A bare name is most often a variable right at hand, and then taking it is all there is
        // to do: the node makes no call and keeps no registers for one.
        if constexpr (std::same_as<Subject, tVariableSubject<TBareName>> &&
                      std::same_as<Index, tNoIndex>) {
            if (const TValue* found = subject.name.readableAtOnce(frame)) [[likely]]
                return *found;
            return evaluateGenerally(frame);
        } else if constexpr (isMemberOfTerm) {
            // The owner of a member that no value has built in is most often `this` or another
            // object at hand, which the member is read from without copying it.
            const TValue* found = subject.name.isBuiltIn() ? nullptr : subject.peek(frame);
            if (found) [[likely]]
                return *found;
            return evaluateGenerally(frame);
        } else if constexpr (readsByteAtOnce) {
            // A byte of a buffer at a key that runs no code, as in `data.byte[i]`, takes no call,
            // and so no registers kept for one.
            if (subject.name.isBuiltIn()) {
                if (const std::optional<uint32_t> byte = byteOfBuffer(
                        subject.operand.evaluate(frame), index.evaluate(frame))) [[likely]]
                    return *byte;
            }
            return evaluateGenerally(frame);
        } else {
            return withOperands(frame, [&](const auto& owner, const auto& key) {
                return fetch(frame, owner, key);
            });
        }
    }

    void store(tFrame& frame, TValue&& value, TValue* readBack) const override
    {
        if constexpr (isMemberOfTerm) {
            // The same holds for a store that runs no code. Without a copy of the owner, nothing
            // may be read back once the old value has gone.
            TValue* target =
                readBack || subject.name.isBuiltIn() ? nullptr : subject.peekWritable(frame);
            if (target && takesQuietly(*target, value)) [[likely]]
                return target->assign(std::move(value));
        }
        if constexpr (requires { subject.operand; }) {
            if (subject.name.mayChangeOwner() && !subject.operand.peekObject(frame))
                return storeIntoOwner(frame, value, readBack);
        }
        withOperands(frame, [&](const auto& owner, const auto& key) {
            TValue* variable = subject.writable(frame, owner);
            TValue* target = variable ? findStored(*variable, key) : nullptr;
            if (!target || !takesQuietly(*target, value))
                return storeSlowly(frame, owner, variable, Index::asValue(key), value, readBack);
            target->assign(std::move(value));
            if (readBack)
                *readBack = fetch(frame, owner, key);
        });
    }

    // A store into a bare name that is a variable at hand, which takes no more than changing it.
    [[gnu::always_inline]] void storeInline(tFrame& frame, TValue&& value, TValue* readBack) const
        requires(std::same_as<Subject, tVariableSubject<TBareName>>&& std::same_as<Index, tNoIndex>)
    {
        TValue* target = readBack ? nullptr : subject.name.writable(frame);
        if (target && takesQuietly(*target, value)) [[likely]]
            return target->assign(std::move(value));
        TExpAccess::store(frame, std::move(value), readBack);
    }

    tPlace locate(tFrame& frame) const override
    {
        return withOperands(frame, [&](const auto& owner, const auto& key) {
            tPlace place = {.variable = subject.writable(frame, owner),
                            .held = subject.keep(owner)};
            if (place.variable && std::same_as<Index, tNoIndex> && !place.variable->isObject())
                return place;
            TValue path = Index::asValue(key);
            TValue value =
                place.variable ? fetch(frame, owner, key) : readSlowly(frame, owner, path, &place);
            narrow(place, std::move(path), std::move(value));
            return place;
        });
    }

    const TValue* peek(tFrame& frame) const override
    {
        const TValue* variable = subject.peek(frame);
        return variable ? index.peek(frame, *variable) : nullptr;
    }

    TValue* peekWritable(tFrame& frame) const override
    {
        TValue* variable = subject.peekWritable(frame);
        return variable ? index.peekWritable(frame, *variable) : nullptr;
    }

    tLocalMeasure measuredLocal() const requires(
        std::same_as<Subject, tMemberSubject<tLocalOperand>>&& std::same_as<Index, tNoIndex>)
    {
        return {subject.operand.slot, &subject.name};
    }

    IClass* peekClass(tFrame& frame) const override
    {
        if constexpr (std::same_as<Subject, tVariableSubject<TBareName>> &&
                      std::same_as<Index, tNoIndex>) {
            return subject.name.namedClass(frame);
        } else {
            return nullptr;
        }
    }

    const Subject& subjectOf() const { return subject; }

protected:
    static constexpr bool isMemberOfTerm =
        std::same_as<Subject, tMemberSubject<tTermOperand>> && std::same_as<Index, tNoIndex>;
    static constexpr bool readsByteAtOnce = std::same_as<Subject, tMemberSubject<tLocalOperand>> &&
                                            (std::same_as<Index, tSingleIndex<tLocalOperand>> ||
                                             std::same_as<Index, tSingleIndex<tConstantOperand>>);

    [[gnu::noinline]] TValue evaluateGenerally(tFrame& frame) const
    {
        return withOperands(
            frame, [&](const auto& owner, const auto& key) { return fetch(frame, owner, key); });
    }

    // Evaluates the owner and then the index, and unless that fails goes on with `use`.
    template <typename Use>
    [[gnu::always_inline]] auto withOperands(tFrame& frame, Use use) const
    {
        auto&& owner = subject.template evaluateOwner<Index>(frame);
        using Result = decltype(use(owner, index.evaluate(frame)));
        if (failedIn<Subject>(frame))
            return Result();
        auto&& key = index.evaluate(frame);
        if (failedIn<Index>(frame))
            return Result();
        return use(owner, key);
    }

    static TValue* findStored(TValue& variable, const auto& key)
    {
        if constexpr (requires { Index::findStored(variable, key); })
            return Index::findStored(variable, key);
        else
            return Index::findWritable(variable, key);
    }

    [[gnu::always_inline]] TValue fetch(tFrame& frame, const auto& owner, const auto& key) const
    {
        if constexpr (requires { subject.operand; }) {
            if (subject.name.isBuiltIn()) {
                if constexpr (std::same_as<Index, tNoIndex>) {
                    if (const std::optional<TValue> measure = measureOf(owner))
                        return *measure;
                } else if constexpr (std::convertible_to<decltype(key), const TValue&>) {
                    if (const std::optional<uint32_t> byte = byteOfBuffer(owner, key))
                        return *byte;
                }
                return readBuiltIn(frame, owner, key);
            }
        }
        if (const TValue* variable = subject.readable(frame, owner)) [[likely]] {
            if (const TValue* found = Index::find(*variable, key)) [[likely]]
                return *found;
        }
        return readSlowly(frame, owner, Index::asValue(key), nullptr);
    }

    // As in `data.byte[i]`, which the getter would answer the same way.
    [[gnu::always_inline]] std::optional<uint32_t> byteOfBuffer(const TValue& owner,
                                                                const TValue& key) const
    {
        if (!owner.isBuffer() || !key.isWord())
            return std::nullopt;
        const tValuePropertyEntry* builtIn = subject.name.builtInOf(owner);
        const TBuffer& bytes = owner.asBuffer();
        if (!builtIn || builtIn->form != ValuePropertyForm::byteOfBuffer ||
            key.asUInt() >= bytes.size())
            return std::nullopt;
        return bytes.data()[key.asUInt()];
    }

    // As in `data.size` or `list.count`, which the getter would answer the same way.
    [[gnu::always_inline]] std::optional<TValue> measureOf(const TValue& owner) const
    {
        return builtInMeasure(subject.name, owner);
    }

    // A built-in property that takes the index, or is given none, answers the reading in full. No
    // member of an object is at hand where a built-in property has the name.
    [[gnu::noinline]] TValue readBuiltIn(tFrame& frame, const auto& owner, const auto& key) const
    {
        const tValuePropertyEntry* builtIn = subject.name.builtInOf(owner);
        if (!builtIn || (!builtIn->indexed && !std::same_as<Index, tNoIndex>))
            return readSlowly(frame, owner, Index::asValue(key), nullptr);
        tReading reading = builtIn->getter(owner, Index::asValue(key));
        if (reading.outcome == tReading::Outcome::found && reading.error == Error::ok) [[likely]]
            return std::move(reading.value);
        if (!reading && reading.error == Error::ok)
            reading = subject.name.readMember(frame, owner, Index::asValue(key), nullptr);
        return settle(frame, std::move(reading), subject.name.position);
    }

    [[gnu::noinline]] TValue readSlowly(tFrame& frame, const auto& owner, const TValue& key,
                                        tPlace* place) const
    {
        return settle(frame, subject.read(frame, owner, key, place), subject.name.position);
    }

    // Every assignment reads its target back, which only an accessor or a host can tell.
    [[gnu::noinline]] void storeSlowly(tFrame& frame, const auto& owner, TValue* variable,
                                       TValue key, TValue& value, TValue* readBack) const
    {
        const Error refusal = variable ? assignVariable(*variable, key, std::move(value))
                                       : subject.write(frame, owner, value, key);
        if (refusal != Error::ok)
            return frame.context.raiseError(refusal, subject.name.position);
        if (readBack)
            *readBack = readSlowly(frame, owner, key, nullptr);
        else if (!variable)
            readSlowly(frame, owner, key, nullptr);
    }

    // As in `text.length = 3`, which changes the variable `text`.
    [[gnu::noinline]] void storeIntoOwner(tFrame& frame, const TValue& value,
                                          TValue* readBack) const
    {
        tPlace place = subject.operand.locate(frame);
        if (frame.failed())
            return;
        const TValue key = Index::asValue(index.evaluate(frame));
        if (frame.failed())
            return;
        const TValue::tElement owner = place.open();
        const Error refusal =
            owner.value
                ? subject.name.write(frame, {*owner.value, place.variable != nullptr}, value, key)
                : Error::indexOutOfArray;
        if (refusal != Error::ok)
            return frame.context.raiseError(refusal, subject.name.position);
        TValue after = readSlowly(frame, TValue(*owner.value), key, nullptr);
        if (readBack)
            *readBack = std::move(after);
    }

    const Subject subject;
    const Index index;
};

// The element of a list at an int key, if it has one and reading it takes no more than
// that.
[[gnu::always_inline]] inline const TValue* inList(const TValue& whole, const TValue& key)
{
    return whole.isArray() && key.isInt() ? whole.asArray().valueInPlace(key.asUInt()) : nullptr;
}

// The same at a uint key too, for a key that is computed and so as often a uint, as in
// `table[crc & 0xFF]`.
[[gnu::always_inline]] inline const TValue* inListAtWord(const TValue& whole, const TValue& key)
{
    return whole.isArray() && key.isWord() ? whole.asArray().valueInPlace(key.asUInt()) : nullptr;
}

// local[key], which reads or changes an element of a list at an int key, and appends at the list's
// end, in a few steps. Any other case takes the general way of the node that it extends.
template <typename Key>
class TExpLocalElement final : public TExpAccess<tVariableSubject<tLocalName>, tSingleIndex<Key>> {
    using General = TExpAccess<tVariableSubject<tLocalName>, tSingleIndex<Key>>;

public:
    using General::General;

    TValue evaluate(tFrame& frame) const override
    {
        auto&& key = this->index.evaluate(frame);
        if (failedIn<Key>(frame))
            return {};
        const TValue& whole = frame.locals[this->subject.name.slot];
        const TValue* found = Key::runsCode ? inListAtWord(whole, key) : inList(whole, key);
        if constexpr (!Key::runsCode) {
            // Every other way is a call in place of this one, so the usual way saves no registers.
            if (found && !found->isCounted()) [[likely]]
                return *found;
            return found ? copyOf(*found) : fetchGenerally(frame, key);
        }
        if (found) [[likely]]
            return *found;
        return fetchGenerally(frame, key);
    }

    bool test(tFrame& frame) const override
    {
        auto&& key = this->index.evaluate(frame);
        if (failedIn<Key>(frame))
            return false;
        if (const TValue* found = inList(frame.locals[this->subject.name.slot], key)) [[likely]]
            return found->isTrue();
        return fetchGenerally(frame, key).isTrue();
    }

    void store(tFrame& frame, TValue&& value, TValue* readBack) const override
    {
        storeInline(frame, std::move(value), readBack);
    }

    // The element that a key which runs no code names, where changing it takes no more than that,
    // else null.
    [[gnu::always_inline]] TValue* writableInPlace(tFrame& frame) const requires(!Key::runsCode)
    {
        TValue& whole = frame.locals[this->subject.name.slot];
        const TValue& key = this->index.evaluate(frame);
        return whole.isArray() && key.isInt() ? whole.asArray().writableInPlace(key.asUInt())
                                              : nullptr;
    }

    [[gnu::always_inline]] void storeInline(tFrame& frame, TValue&& value, TValue* readBack) const
    {
        auto&& key = this->index.evaluate(frame);
        if (failedIn<Key>(frame))
            return;
        TValue& whole = frame.locals[this->subject.name.slot];
        if (!whole.isArray() || !(Key::runsCode ? key.isWord() : key.isInt())) [[unlikely]]
            return storeAtOtherKey(frame, key, value, readBack);
        storeAt(frame, key, value, readBack);
    }

private:
    // Appends as assigning to a new element of a list without a type or a fixed size would.
    static bool append(TValue& whole, uint32_t at, TValue& value)
    {
        TArray& array = whole.asArray();
        if (at != array.count() || !array.growsFreely())
            return false;
        TValue element;
        element.assign(std::move(value));
        if (!array.appendInRoom(element) && !array.append(std::move(element)))
            return false;
        // The array holds an element now.
        whole.markUndefined(false);
        return true;
    }

    // The key is an int or a uint, and the list is the local's.
    [[gnu::always_inline]] void storeAt(tFrame& frame, const TValue& key, TValue& value,
                                        TValue* readBack) const
    {
        TValue& whole = frame.locals[this->subject.name.slot];
        const uint32_t at = key.asUInt();
        TArray& array = whole.asArray();
        if (TValue* target = array.writableValue(at); target && takesQuietly(*target, value)) {
            target->assign(std::move(value));
        } else if (target || !append(whole, at, value)) {
            return storeGenerally(frame, key, value, readBack);
        }
        if (readBack)
            *readBack = array.values()[at];
    }

    // A uint key takes the way of an int, out of the line of the usual way.
    [[gnu::noinline]] void storeAtOtherKey(tFrame& frame, const TValue& key, TValue& value,
                                           TValue* readBack) const
    {
        if (frame.locals[this->subject.name.slot].isArray() && key.isUInt())
            return storeAt(frame, key, value, readBack);
        storeGenerally(frame, key, value, readBack);
    }

    [[gnu::noinline]] TValue fetchGenerally(tFrame& frame, const TValue& key) const
    {
        const TValue& whole = frame.locals[this->subject.name.slot];
        if (whole.isArray() && key.isUInt()) {
            if (const TValue* found = whole.asArray().valueInPlace(key.asUInt()))
                return *found;
        }
        return this->fetch(frame, typename tVariableSubject<tLocalName>::tOwner(), key);
    }

    [[gnu::noinline]] static TValue copyOf(const TValue& element) { return element; }

    [[gnu::noinline]] void storeGenerally(tFrame& frame, const TValue& key, TValue& value,
                                          TValue* readBack) const
    {
        const typename tVariableSubject<tLocalName>::tOwner owner;
        this->storeSlowly(frame, owner, &frame.locals[this->subject.name.slot], key, value,
                          readBack);
    }
};

// name[key], where the bare name is a member or a global at hand that holds a list and the key is
// an int: read or replaced in a few steps, after the key as always. Anything else takes the general
// way with the key that has been evaluated.
template <typename Key>
class TExpMemberElement final : public TExpAccess<tVariableSubject<TBareName>, tSingleIndex<Key>> {
    using General = TExpAccess<tVariableSubject<TBareName>, tSingleIndex<Key>>;
    using tOwner = typename tVariableSubject<TBareName>::tOwner;

public:
    using General::General;

    TValue evaluate(tFrame& frame) const override
    {
        auto&& key = this->index.operand.evaluate(frame);
        if (failedIn<Key>(frame))
            return {};
        const TValue* whole = this->subject.name.readableAtOnce(frame);
        const TValue* found = whole ? inList(*whole, key) : nullptr;
        if (found && !found->isCounted()) [[likely]]
            return *found;
        return found ? copyOf(*found) : fetchGenerally(frame, key);
    }

    bool test(tFrame& frame) const override
    {
        auto&& key = this->index.operand.evaluate(frame);
        if (failedIn<Key>(frame))
            return false;
        const TValue* whole = this->subject.name.readableAtOnce(frame);
        if (const TValue* found = whole ? inList(*whole, key) : nullptr) [[likely]]
            return found->isTrue();
        return fetchGenerally(frame, key).isTrue();
    }

    void store(tFrame& frame, TValue&& value, TValue* readBack) const override
    {
        storeInline(frame, std::move(value), readBack);
    }

    [[gnu::always_inline]] void storeInline(tFrame& frame, TValue&& value, TValue* readBack) const
    {
        auto&& key = this->index.operand.evaluate(frame);
        if (failedIn<Key>(frame))
            return;
        TValue* whole = readBack ? nullptr : this->subject.name.writable(frame);
        TValue* target = whole && whole->isArray() && key.isInt()
                             ? whole->asArray().writableInPlace(key.asUInt())
                             : nullptr;
        if (target && takesQuietly(*target, value)) [[likely]]
            return target->assign(std::move(value));
        storeGenerally(frame, key, value, readBack);
    }

private:
    [[gnu::noinline]] TValue fetchGenerally(tFrame& frame, const TValue& key) const
    {
        return this->fetch(frame, tOwner(), key);
    }

    [[gnu::noinline]] static TValue copyOf(const TValue& element) { return element; }

    [[gnu::noinline]] void storeGenerally(tFrame& frame, const TValue& key, TValue& value,
                                          TValue* readBack) const
    {
        const tOwner owner;
        TValue* variable = this->subject.writable(frame, owner);
        TValue* target = variable ? findWritableElement(*variable, key) : nullptr;
        if (!target || !takesQuietly(*target, value))
            return this->storeSlowly(frame, owner, variable, key, value, readBack);
        target->assign(std::move(value));
        if (readBack)
            *readBack = this->fetch(frame, owner, key);
    }
};

// A key that adds a constant to a member named bare or takes it away, in the node of the element.
template <typename Operation>
struct tMemberSumKey {
    static constexpr bool runsCode = true;

    [[gnu::always_inline]] TValue evaluate(tFrame& frame) const
    {
        return tInOrder<Operation>::apply(frame, member, offset);
    }

    const TValue* peek(tFrame&) const { return nullptr; }

    tMemberOperand member;
    tConstantOperand offset;
};

// target = source, where the target is an element of a local list at one key, an element of a
// member list named bare at a local key or a bare name, which stands in for the assignment's node
// and stores through the target's node without a call of it.
template <typename Target, typename Source>
class TExpAssignDirectly final : public TExpTerm {
public:
    TExpAssignDirectly(const tSourcePos& position, TExpTermPointer element, Source source)
        : TExpTerm(position), element(static_cast<const Target*>(element.release())),
          source(std::move(source))
    {}

    void execute(tFrame& frame) const override
    {
        if constexpr (requires { element->writableInPlace(frame); } && !Source::runsCode) {
            // Neither the key nor the value runs code, so every other way can start afresh, as a
            // call in place of this one, and the usual way saves no registers.
            TValue* target = element->writableInPlace(frame);
            if (!target || !target->assignWords(source.evaluate(frame))) [[unlikely]]
                performOnTarget(frame, target);
        } else {
            perform(frame, nullptr);
        }
    }

    TValue evaluate(tFrame& frame) const override
    {
        TValue result;
        perform(frame, &result);
        return result;
    }

    // (a[i] = 1) = 2 is allowed, and leaves 1 in a[i].
    bool isAssignable() const override { return true; }

    void store(tFrame& frame, TValue&&, TValue* readBack) const override
    {
        TValue result = evaluate(frame);
        if (readBack)
            *readBack = std::move(result);
    }

private:
    [[gnu::always_inline]] void perform(tFrame& frame, TValue* result) const
    {
        // The source is evaluated first, as for any other target.
        TValue value = source.evaluate(frame);
        if (!failedIn<Source>(frame)) [[likely]]
            element->storeInline(frame, std::move(value), result);
    }

    // An element of a typed list that keeps its type takes the value as it is, too.
    [[gnu::noinline]] void performOnTarget(tFrame& frame, TValue* target) const
    {
        if (!target || !target->assignWordsOfType(source.evaluate(frame)))
            perform(frame, nullptr);
    }

    const std::unique_ptr<const Target> element;
    const Source source;
};

// local[first][second], read from a list of lists at two int keys in a few steps. Anything else,
// and any change, takes the general way of the node that it extends.
template <typename First, typename Second>
class TExpLocalPair final
    : public TExpAccess<tVariableSubject<tLocalName>, tPairIndex<First, Second>> {
    using Index = tPairIndex<First, Second>;
    using General = TExpAccess<tVariableSubject<tLocalName>, Index>;

public:
    using General::General;

    TValue evaluate(tFrame& frame) const override
    {
        const typename Index::tKey key = this->index.evaluate(frame);
        if (failedIn<Index>(frame))
            return {};
        const TValue* row = inList(frame.locals[this->subject.name.slot], key.first);
        const TValue* found = row ? inList(*row, key.second) : nullptr;
        if constexpr (!Index::runsCode) {
            // Keys that run no code can be read again, so every other way is a call in place of
            // this one, and the usual way saves no registers.
            if (found && !found->isCounted()) [[likely]]
                return *found;
            return fetchAfresh(frame);
        }
        if (found) [[likely]]
            return *found;
        return fetchGenerally(frame, key);
    }

private:
    [[gnu::noinline]] TValue fetchAfresh(tFrame& frame) const
    {
        return fetchGenerally(frame, this->index.evaluate(frame));
    }

    [[gnu::noinline]] TValue fetchGenerally(tFrame& frame, const typename Index::tKey& key) const
    {
        return this->fetch(frame, typename tVariableSubject<tLocalName>::tOwner(), key);
    }
};

template <typename Subject>
TExpTermPointer makeAccess(const tSourcePos& position, Subject subject, tIndex index,
                           const tSourcePos& indexPosition)
{
    // A member list named bare at a key that is a member named bare, as in code[pc].
    if constexpr (std::same_as<Subject, tVariableSubject<TBareName>>) {
        auto* single = std::get_if<tSingleIndex<tTermOperand>>(&index);
        if (const uint32_t slot = single ? memberSlotOf(*single->operand.term) : noSlot;
            slot != noSlot) {
            tSingleIndex<tMemberOperand> key = {{slot, std::move(single->operand.term)}};
            return std::make_unique<TExpMemberElement<tMemberOperand>>(
                position, std::move(subject), std::move(key), indexPosition);
        }
    }
    return std::visit(
        [&]<typename Index>(Index& chosen) -> TExpTermPointer {
            if constexpr (std::same_as<Subject, tVariableSubject<tLocalName>> &&
                          requires { chosen.operand; }) {
                using Key = decltype(chosen.operand);
                return std::make_unique<TExpLocalElement<Key>>(position, std::move(subject),
                                                               std::move(chosen), indexPosition);
            } else if constexpr (std::same_as<Subject, tVariableSubject<TBareName>> &&
                                 requires { chosen.operand; }) {
                using Key = decltype(chosen.operand);
                return std::make_unique<TExpMemberElement<Key>>(position, std::move(subject),
                                                                std::move(chosen), indexPosition);
            } else if constexpr (std::same_as<Subject, tVariableSubject<tLocalName>> &&
                                 requires { chosen.second; }) {
                using Pair = TExpLocalPair<decltype(chosen.first), decltype(chosen.second)>;
                return std::make_unique<Pair>(position, std::move(subject), std::move(chosen),
                                              indexPosition);
            }
            return std::make_unique<TExpAccess<Subject, Index>>(position, std::move(subject),
                                                                std::move(chosen), indexPosition);
        },
        index);
}

class TExpArray final : public TExpAccessBase {
public:
    TExpArray(const tSourcePos& position, TExpTermPointer whole, bool isConstant, TIndexPath index,
              const tSourcePos& indexPosition)
        : TExpAccessBase(position, indexPosition), whole(std::move(whole)), index(std::move(index)),
          isConstant(isConstant)
    {}

    TValue evaluate(tFrame& frame) const override
    {
        const TIndexPath::tKey key = index.evaluate(frame);
        const TValue value = frame.failed() ? TValue() : whole->evaluate(frame);
        if (frame.failed())
            return {};
        if (const TValue* found = TIndexPath::find(value, key))
            return *found;
        tReading reading = tReading::of(value, TIndexPath::asValue(key));
        return isConstant ? std::move(reading.value) : settle(frame, std::move(reading), position);
    }

    void store(tFrame& frame, TValue&&, TValue*) const override
    {
        index.evaluate(frame);
        if (!frame.failed())
            frame.context.raiseError(Error::notAssignable, indexPosition);
    }

private:
    const TExpTermPointer whole;
    const TIndexPath index;
    const bool isConstant;
};

class TExpObjectScope final : public TExpTerm {
public:
    TExpObjectScope(const tSourcePos& position, TExpTermPointer owner, TExpTermPointer term)
        : TExpTerm(position), owner(std::move(owner)), term(std::move(term))
    {}

    TValue evaluate(tFrame& frame) const override
    {
        const TValue value = owner->evaluate(frame);
        const TScopedValue inside(frame.context.subject, &value);
        return frame.failed() ? TValue() : term->evaluate(frame);
    }

    bool isAssignable() const override { return term->isAssignable(); }

    void store(tFrame& frame, TValue&& assigned, TValue* readBack) const override
    {
        const TValue value = owner->evaluate(frame);
        const TScopedValue inside(frame.context.subject, &value);
        if (!frame.failed())
            term->store(frame, std::move(assigned), readBack);
    }

private:
    const TExpTermPointer owner;
    const TExpTermPointer term;
};

class TExpSubject final : public TExpTerm {
public:
    using TExpTerm::TExpTerm;

    TValue evaluate(tFrame& frame) const override { return *frame.context.subject; }
};

class TExpValue final : public TExpTerm {
public:
    TExpValue(const tSourcePos& position, TValue value)
        : TExpTerm(position), value(std::move(value))
    {}

    TValue evaluate(tFrame&) const override { return value; }
    bool test(tFrame&) const override { return value.isTrue(); }
    const TValue* peek(tFrame&) const override { return &value; }

private:
    const TValue value;
};

class TExpThis final : public TExpTerm {
public:
    using TExpTerm::TExpTerm;

    TValue evaluate(tFrame& frame) const override
    {
        if (IObject* object = peekObject(frame))
            return object;
        return makeUnknown<TObjectScope>(frame.self(), frame.callee.binding.view);
    }

    // In a method that was called through `base`, the object is seen as that base class.
    IObject* peekObject(tFrame& frame) const override
    {
        return frame.callee.binding.view == scriptClassOf(frame.self()) ? &frame.self() : nullptr;
    }

    // Assigning to `this` is allowed, and changes nothing.
    bool isAssignable() const override { return true; }

    void store(tFrame&, TValue&& value, TValue* readBack) const override
    {
        if (readBack)
            *readBack = std::move(value);
    }
};

class TExpBase final : public TExpTerm {
public:
    TExpBase(const tSourcePos& position, const TExpClass& type) : TExpTerm(position), type(type) {}

    TValue evaluate(tFrame& frame) const override
    {
        const TExpClass* view = type.scriptBase();
        if (!view && !frame.self().foreignBase())
            view = &type;
        return makeUnknown<TObjectScope>(frame.self(), view);
    }

private:
    const TExpClass& type;
};

} // namespace

uint32_t memberSlotOf(const TExpTerm& term)
{
    using TBare = TExpAccess<tVariableSubject<TBareName>, tNoIndex>;
    return typeid(term) == typeid(TBare)
               ? static_cast<const TBare&>(term).subjectOf().name.memberSlot()
               : noSlot;
}

TExpTermPointer makeDirectAssign(const tSourcePos& position, TExpTermPointer& target,
                                 tOperand& source)
{
    const TExpTerm& node = *target;
    const auto make = [&]<typename Target>(const Target*) -> TExpTermPointer {
        if (typeid(node) != typeid(Target))
            return nullptr;
        return std::visit(
            [&]<typename Source>(Source& from) -> TExpTermPointer {
                return std::make_unique<TExpAssignDirectly<Target, Source>>(
                    position, std::move(target), std::move(from));
            },
            source);
    };
    TExpTermPointer made = make(static_cast<const TExpLocalElement<tLocalOperand>*>(nullptr));
    if (!made)
        made = make(static_cast<const TExpLocalElement<tConstantOperand>*>(nullptr));
    if (!made)
        made = make(static_cast<const TExpLocalElement<tTermOperand>*>(nullptr));
    if (!made)
        made = make(static_cast<const TExpAccess<tVariableSubject<TBareName>, tNoIndex>*>(nullptr));
    if (!made)
        made = make(static_cast<const TExpMemberElement<tLocalOperand>*>(nullptr));
    return made;
}

std::optional<tLocalMeasure> localMeasureOf(const TExpTerm& term)
{
    using Measure = TExpAccess<tMemberSubject<tLocalOperand>, tNoIndex>;
    if (typeid(term) != typeid(Measure))
        return std::nullopt;
    const tLocalMeasure measure = static_cast<const Measure&>(term).measuredLocal();
    if (!measure.name->isBuiltIn())
        return std::nullopt;
    return measure;
}

TExpTermPointer makeVariable(const tSourcePos& position, tVariableName name, tIndex index,
                             const tSourcePos& indexPosition)
{
    return std::visit(
        [&]<typename Name>(Name& chosen) {
            return makeAccess(position, tVariableSubject<Name>{std::move(chosen)}, std::move(index),
                              indexPosition);
        },
        name);
}

TExpTermPointer makeVariableAtSum(const tSourcePos& position, TBareName name, TermKind operation,
                                  tMemberOperand member, tConstantOperand offset,
                                  const tSourcePos& indexPosition)
{
    const auto make = [&]<typename Operation>(Operation) -> TExpTermPointer {
        using Key = tMemberSumKey<Operation>;
        return std::make_unique<TExpMemberElement<Key>>(
            position, tVariableSubject<TBareName>{std::move(name)},
            tSingleIndex<Key>{{std::move(member), std::move(offset)}}, indexPosition);
    };
    return operation == TermKind::minus ? make(tArithmetic<TValue::minus>())
                                        : make(tArithmetic<TValue::plus>());
}

TExpTermPointer makeMember(const tSourcePos& position, tLocalOrTerm owner, TMemberName name,
                           tIndex index, const tSourcePos& indexPosition)
{
    return std::visit(
        [&]<typename Operand>(Operand& chosen) {
            return makeAccess(position, tMemberSubject<Operand>{std::move(chosen), std::move(name)},
                              std::move(index), indexPosition);
        },
        owner);
}

TExpTermPointer makeElement(const tSourcePos& position, TExpTermPointer whole, bool isConstant,
                            TIndexPath index, const tSourcePos& indexPosition)
{
    return std::make_unique<TExpArray>(position, std::move(whole), isConstant, std::move(index),
                                       indexPosition);
}

TExpTermPointer makeObjectScope(const tSourcePos& position, TExpTermPointer owner,
                                TExpTermPointer term)
{
    return std::make_unique<TExpObjectScope>(position, std::move(owner), std::move(term));
}

TExpTermPointer makeSubject(const tSourcePos& position)
{
    return std::make_unique<TExpSubject>(position);
}

TExpTermPointer makeConstant(const tSourcePos& position, TValue value)
{
    return std::make_unique<TExpValue>(position, std::move(value));
}

TExpTermPointer makeThis(const tSourcePos& position)
{
    return std::make_unique<TExpThis>(position);
}

TExpTermPointer makeBase(const tSourcePos& position, const TExpClass& type)
{
    return std::make_unique<TExpBase>(position, type);
}

} // namespace Korvane
